// The job site's water. Three techniques for three generations of shader
// hardware; every one writes the surface's colour from the view angle, the
// sky it reflects and ripples that drift with "time".
// Parameters: time, vViewPosition, WorldView, WorldViewProjection,
// EnvironmentMap (the reflected sky) and NoiseMap (the ripple noise).

technique TWater_20
pass
vertex
uniform mat4 WorldView;
uniform float time;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec2 ripple;
void main() {
    gl_Position = ftransform();
    eyePosition = (WorldView * gl_Vertex).xyz;
    eyeNormal = normalize((WorldView * vec4(gl_Normal, 0.0)).xyz);
    ripple = gl_Vertex.xz / 96.0 + vec2(time * 0.03, time * 0.02);
}
fragment
uniform sampler2D EnvironmentMap;
uniform sampler2D NoiseMap;
uniform float time;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec2 ripple;
void main() {
    float wave = sin(ripple.x * 6.2831 + time) * 0.5 + sin(ripple.y * 9.4247 - time * 0.7) * 0.5;
    vec3 noise = texture2D(NoiseMap, ripple).rgb;
    vec3 normal = normalize(eyeNormal + vec3(wave * 0.04, 0.0, (noise.r - 0.5) * 0.08));
    vec3 toEye = normalize(-eyePosition);
    float facing = clamp(abs(dot(normal, toEye)), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 3.0);
    vec3 sky = texture2D(EnvironmentMap, reflect(-toEye, normal).xy * 0.5 + 0.5).rgb * vec3(0.55, 0.72, 0.92);
    vec3 deep = vec3(0.05, 0.22, 0.30);
    vec3 colour = mix(deep, sky, 0.12 + 0.5 * fresnel) + vec3(0.03) * wave;
    gl_FragColor = vec4(colour, 0.85);
}

technique TWater_14
pass
vertex
uniform mat4 WorldView;
uniform float time;
varying vec3 eyePosition;
varying vec2 ripple;
void main() {
    gl_Position = ftransform();
    eyePosition = (WorldView * gl_Vertex).xyz;
    ripple = gl_Vertex.xz / 96.0 + vec2(time * 0.03, time * 0.02);
}
fragment
uniform sampler2D NoiseMap;
varying vec3 eyePosition;
varying vec2 ripple;
void main() {
    float noise = texture2D(NoiseMap, ripple).r;
    float fresnel = 1.0 - clamp(abs(normalize(-eyePosition).y), 0.0, 1.0);
    vec3 colour = mix(vec3(0.06, 0.24, 0.32), vec3(0.50, 0.66, 0.85), 0.2 + 0.5 * fresnel) * (0.95 + 0.1 * noise);
    gl_FragColor = vec4(colour, 0.85);
}

technique TWater_11
pass
vertex
void main() {
    gl_Position = ftransform();
}
fragment
uniform sampler2D EnvironmentMap;
void main() {
    vec3 sky = texture2D(EnvironmentMap, vec2(0.5, 0.5)).rgb;
    gl_FragColor = vec4(mix(vec3(0.08, 0.26, 0.34), sky * vec3(0.5, 0.65, 0.85), 0.3), 0.85);
}
