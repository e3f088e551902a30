/* The scripting core of the fake fiscal-printer maker libraries. A family's
   export file (one per maker library, e.g. fake_ecf_teste.c) defines the
   maker's exports with the maker's names and C signatures; each export hands
   its arguments to FakeECFChamar, which records the call and gives the answer
   the test scripted for that export:
   - the return code (1 until scripted otherwise; each scripted answer is given
     once, the last one repeats);
   - a text copied into the caller's output buffer, when the export has one;
   - the contents of the output file the call names, when the export writes
     one (the maker's memory files and mirrors).
   The test's side is FakeECFLib.h, over the control exports FakeECF*. */
#ifndef FAKE_ECF_LIB_H
#define FAKE_ECF_LIB_H

#include <stddef.h>

/* Records "Funcao|arg|arg..." (nArgs texts; an integer argument is passed
   through FakeECFInt) and answers from the script: copies the scripted text
   into Saida (at most TamSaida bytes with its terminator; Saida may be NULL),
   writes the scripted file contents to Arquivo (when not NULL and the export
   has contents scripted), and returns the scripted code. */
int FakeECFChamar(const char* Funcao, int nArgs, const char* const* Args, char* Saida, size_t TamSaida,
                  const char* Arquivo);

/* The decimal text of an integer argument, in a small rotating buffer that
   holds for the duration of one FakeECFChamar. */
const char* FakeECFInt(int Valor);

#endif
