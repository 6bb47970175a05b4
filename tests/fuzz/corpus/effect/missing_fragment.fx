technique T
pass
vertex
uniform float a;
void main() {}
