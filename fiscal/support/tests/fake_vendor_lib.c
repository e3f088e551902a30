/* A tiny vendor library for the loader tests: two exported functions with the
   plain C calling convention maker libraries use, and a counter that shows the
   library stays loaded between look-ups. */
static int calls = 0;

int FakeSoma(int a, int b) {
  ++calls;
  return a + b;
}

int FakeChamadas(void) { return calls; }
