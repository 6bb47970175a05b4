technique T
fragment
void main() {}
