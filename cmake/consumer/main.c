/* Opens and closes a simulated session through the installed library. */
#include <stdio.h>
#include <quenrix.h>
int main(void) {
  ViSession vi = 0;
  ViStatus s = quenrix_InitWithOptions("TCPIP::1.2.3.4::INSTR", VI_FALSE, VI_FALSE, "Simulate=1", &vi);
  printf("init %ld\n", (long)s);
  quenrix_close(vi);
  return s < 0;
}
