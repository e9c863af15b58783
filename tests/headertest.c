/* The public header compiles as strict C99. */
#include "quenrix.h"
int quenrix_headertest_c;
