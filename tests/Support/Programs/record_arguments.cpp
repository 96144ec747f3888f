// Stands in for a program the code under test runs: writes its arguments, each
// followed by a NUL byte, to the file named by WF_RECORDED_ARGUMENTS, and exits
// with the status given in WF_RECORDED_STATUS (0 when unset).
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const char* path = std::getenv("WF_RECORDED_ARGUMENTS");
    if (!path)
        return 70;
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\0';
    const char* status = std::getenv("WF_RECORDED_STATUS");
    return status ? std::atoi(status) : 0;
}
