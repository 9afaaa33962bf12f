#include "shell/program.h"

int main(int argc, char** argv)
{
    return shell::WinMain(argc, argv);
}
