// Placeholder until the main program lands.
int main() { return 0; }
