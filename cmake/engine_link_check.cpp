// Linked with one whole engine module and the modules below it, and nothing else: a module
// that calls into a module above it leaves a symbol this link cannot find. Never run.
int main() { return 0; }
