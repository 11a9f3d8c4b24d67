// Compiled only so that its target carries a precompiled header the tests reuse.
int main() { return 0; }
