// Entry point placeholder replaced by the platform layer's runner.
int main() { return 0; }
