// Inkshield: entry point. The command line is parsed in app/.
int main() { return 0; }
