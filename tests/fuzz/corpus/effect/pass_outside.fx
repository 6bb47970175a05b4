pass
vertex
void main() {}
