// Built only by the test of whether warnings stop the build: every compiler warns about it, with
// the project's warnings on.
int main()
{
    int deliberately_unused = 0;
    return 0;
}
