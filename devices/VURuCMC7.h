#pragma once
// The CMC7 band of Brazilian bank cheques (34 characters): check, split into its
// fields, recompute the printed check digits, and build a band from its fields.

#include <string>

#include "VURuBase.h"

class TVURuCMC7 : public TVURuComponent {
 public:
  using TVURuComponent::TVURuComponent;

  const std::string& CMC7() const { return fCMC7; }
  // Parses and checks the band (trimmed); an empty text clears everything.
  // Failures raise and leave every field clear.
  void SetCMC7(const std::string& Valor);

  const std::string& CMC7Bloco1() const { return fBloco1; }
  const std::string& CMC7Bloco2() const { return fBloco2; }
  const std::string& CMC7Bloco3() const { return fBloco3; }
  const std::string& Banco() const { return fBanco; }
  const std::string& Agencia() const { return fAgencia; }
  char DvCCT() const { return fDvCCT; }
  const std::string& Comp() const { return fComp; }
  const std::string& Numero() const { return fNumero; }
  char Tipificacao() const { return fTipificacao; }
  char DvBcoAg() const { return fDvBcoAg; }
  const std::string& Conta() const { return fConta; }
  char DvCMC7() const { return fDvCMC7; }
  int C1() const { return fC1; }
  int C2() const { return fC2; }
  int C3() const { return fC3; }

  void MontaCMC7(const std::string& pBanco, const std::string& pAgencia, const std::string& pConta,
                 const std::string& pNrCheque, const std::string& pCamaraCompesacao,
                 const std::string& pTipificacao);
  void MontaCMC7(const std::string& Bloco1, const std::string& Bloco2, const std::string& Bloco3);

  // Modulo-10 digit with alternating weights (odd positions PesoA, even PesoB);
  // a product above 9 counts as the sum of its digits.
  static int Modulo10(const std::string& Texto, int PesoA, int PesoB);
  // The three modulo-10 digits of the band agree.
  static bool ConferirBanda(const std::string& Banda);

 private:
  void Limpar();
  std::string fCMC7, fBloco1, fBloco2, fBloco3, fBanco, fAgencia, fComp, fNumero, fConta;
  char fDvCCT = ' ', fTipificacao = ' ', fDvBcoAg = ' ', fDvCMC7 = ' ';
  int fC1 = 0, fC2 = 0, fC3 = 0;
};
