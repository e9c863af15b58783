// The public header compiles as C++.
#include "quenrix.h"
int quenrix_headertest_cpp;
