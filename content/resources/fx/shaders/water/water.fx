// The job site's water. Three techniques for three generations of shader
// hardware; every one reflects the sky of the environment cube and ruffles
// the surface with the noise volume, whose third axis runs with "time".
// Parameters: time, vViewPosition, WorldView, WorldViewProjection,
// EnvironmentMap (the sky cube) and NoiseMap (the ripple noise volume).
// The grid's world matrix only lifts it to the water level and the view only
// turns and moves the world, so the transpose of WorldView's turn brings the
// camera's view of a vertex back into world directions for the cube.

technique TWater_20
pass
vertex
uniform mat4 WorldView;
uniform float time;
varying vec3 toEye;
varying vec3 ripple;
void main() {
    gl_Position = ftransform();
    vec3 seen = (WorldView * gl_Vertex).xyz;
    toEye = -vec3(dot(WorldView[0].xyz, seen), dot(WorldView[1].xyz, seen), dot(WorldView[2].xyz, seen));
    ripple = vec3(gl_Vertex.xz / 96.0 + vec2(time * 0.03, time * 0.02), time * 0.05);
}
fragment
uniform samplerCube EnvironmentMap;
uniform sampler3D NoiseMap;
varying vec3 toEye;
varying vec3 ripple;
void main() {
    float a = texture3D(NoiseMap, ripple).r;
    float b = texture3D(NoiseMap, ripple * 2.3 + vec3(0.37, 0.61, 0.5)).r;
    vec3 normal = normalize(vec3((a - 0.5) * 0.3, 1.0, (b - 0.5) * 0.3));
    vec3 eye = normalize(toEye);
    float facing = clamp(dot(normal, eye), 0.0, 1.0);
    float fresnel = 0.15 + 0.85 * pow(1.0 - facing, 4.0);
    vec3 sky = textureCube(EnvironmentMap, reflect(-eye, normal)).rgb;
    vec3 deep = vec3(0.05, 0.22, 0.30);
    gl_FragColor = vec4(mix(deep, sky, fresnel) + vec3(0.04) * (a - 0.5), 0.85);
}

technique TWater_14
pass
vertex
uniform mat4 WorldView;
uniform float time;
varying vec3 toEye;
varying vec3 ripple;
void main() {
    gl_Position = ftransform();
    vec3 seen = (WorldView * gl_Vertex).xyz;
    toEye = -vec3(dot(WorldView[0].xyz, seen), dot(WorldView[1].xyz, seen), dot(WorldView[2].xyz, seen));
    ripple = vec3(gl_Vertex.xz / 96.0 + vec2(time * 0.03, time * 0.02), time * 0.05);
}
fragment
uniform samplerCube EnvironmentMap;
uniform sampler3D NoiseMap;
varying vec3 toEye;
varying vec3 ripple;
void main() {
    float a = texture3D(NoiseMap, ripple).r;
    vec3 normal = normalize(vec3((a - 0.5) * 0.2, 1.0, (0.5 - a) * 0.2));
    vec3 eye = normalize(toEye);
    float fresnel = 0.2 + 0.6 * (1.0 - clamp(dot(normal, eye), 0.0, 1.0));
    vec3 sky = textureCube(EnvironmentMap, reflect(-eye, normal)).rgb;
    gl_FragColor = vec4(mix(vec3(0.06, 0.24, 0.32), sky, fresnel), 0.85);
}

technique TWater_11
pass
vertex
uniform mat4 WorldView;
uniform float time;
varying vec3 reflected;
varying vec3 ripple;
void main() {
    gl_Position = ftransform();
    vec3 seen = (WorldView * gl_Vertex).xyz;
    vec3 eye = -normalize(vec3(dot(WorldView[0].xyz, seen), dot(WorldView[1].xyz, seen), dot(WorldView[2].xyz, seen)));
    reflected = reflect(-eye, vec3(0.0, 1.0, 0.0));
    ripple = vec3(gl_Vertex.xz / 96.0 + vec2(time * 0.03, time * 0.02), time * 0.05);
}
fragment
uniform samplerCube EnvironmentMap;
uniform sampler3D NoiseMap;
varying vec3 reflected;
varying vec3 ripple;
void main() {
    float a = texture3D(NoiseMap, ripple).r;
    vec3 sky = textureCube(EnvironmentMap, reflected).rgb;
    gl_FragColor = vec4(mix(vec3(0.08, 0.26, 0.34), sky, 0.35) * (0.95 + 0.1 * a), 0.85);
}
