// Brenvatica demo: exercises what the framework offers so far from the command line.
#include <cstdio>

int main()
{
    std::printf("Brenvatica framework demo\n");
    return 0;
}
