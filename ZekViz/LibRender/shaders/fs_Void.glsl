
// Fragment main: writes nothing.
void main()
{
}
