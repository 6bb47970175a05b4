// one technique that paints with a uniform colour
technique TFill
pass
vertex
void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }
fragment
uniform vec4 tint;
uniform float strength;
void main() { gl_FragColor = tint * strength; }

technique TTexture
pass
vertex
void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }
fragment
uniform sampler2D image;
uniform mat4 world;
void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].st).bgra; }
