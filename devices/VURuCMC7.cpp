#include "VURuCMC7.h"

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace {

// "9" marks a digit; elsewhere the separator and its accepted alternative.
constexpr char kModelo[] = "<99999999<9999999999>999999999999:";
constexpr char kAlternativo[] = "=99999999=9999999999^999999999999/";
constexpr int kTamanhoBanda = 34;

// Leading digits of the account area that are not part of the account, by bank.
int DigitosAntesDaConta(int Banco) {
  switch (Banco) {
    case 41: case 104: return 0;
    case 389: return 1;
    case 1: case 33: case 479: return 2;
    case 341: case 399: return 4;
    default: return 3;
  }
}

int DigitoModulo11(const std::string& Texto, std::size_t Tamanho, const char* Nome) {
  if (Texto.size() != Tamanho) throw Exception(std::string("Parâmetros inválidos para o cálculo do ") + Nome + ".");
  return StrToIntDef(DigitoVerificadorModulo11(Texto, 2, 9), 0);
}

}  // namespace

int TVURuCMC7::Modulo10(const std::string& Texto, int PesoA, int PesoB) {
  int soma = 0;
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] < '0' || Texto[i] > '9') continue;  // still takes its position
    int p = (Texto[i] - '0') * (i % 2 == 0 ? PesoA : PesoB);
    if (p > 9) p = p / 10 + p % 10;
    soma += p;
  }
  return (10 - soma % 10) % 10;
}

bool TVURuCMC7::ConferirBanda(const std::string& Banda) {
  const std::string d = FiltrarDigitos(Banda);
  if (d.size() != 30) return false;
  // d8 guards compensation, number and type (d9..d18); d19 bank and agency
  // (d1..d7); d30 the account area (d20..d29).
  return Modulo10(d.substr(8, 10), 1, 2) == d[7] - '0' && Modulo10(d.substr(0, 7), 2, 1) == d[18] - '0' &&
         Modulo10(d.substr(19, 10), 1, 2) == d[29] - '0';
}

void TVURuCMC7::Limpar() {
  fCMC7.clear();
  fBloco1.clear();
  fBloco2.clear();
  fBloco3.clear();
  fBanco.clear();
  fAgencia.clear();
  fComp.clear();
  fNumero.clear();
  fConta.clear();
  fDvCCT = fTipificacao = fDvBcoAg = fDvCMC7 = ' ';
  fC1 = fC2 = fC3 = 0;
}

void TVURuCMC7::SetCMC7(const std::string& Valor) {
  Limpar();
  const std::string b = Trim(Valor);
  if (b.empty()) return;
  if (b.size() != kTamanhoBanda) throw Exception("Banda CMC7 deve ter 34 caracteres");
  for (int i = 0; i < kTamanhoBanda; ++i) {
    const char c = b[static_cast<std::size_t>(i)];
    if (kModelo[i] == '9') {
      if (c < '0' || c > '9') {
        throw Exception("Caracter da posição " + std::to_string(i + 1) + " da Banda deve ser numérico");
      }
    } else if (c != kModelo[i] && c != kAlternativo[i]) {
      throw Exception("Caracter da posição " + std::to_string(i + 1) + " da Banda deve ser " +
                      std::string(1, kModelo[i]) + " ou " + std::string(1, kAlternativo[i]));
    }
  }
  if (!ConferirBanda(b)) throw Exception("CMC7 Inválido");
  try {
    fBloco1 = b.substr(1, 8);
    fBloco2 = b.substr(10, 10);
    fBloco3 = b.substr(21, 12);
    fBanco = b.substr(1, 3);
    fAgencia = b.substr(4, 4);
    fDvCCT = b[8];
    fComp = b.substr(10, 3);
    fNumero = b.substr(13, 6);
    fTipificacao = b[19];
    fDvBcoAg = b[21];
    const int k = DigitosAntesDaConta(StrToIntDef(fBanco, 0));
    fConta = b.substr(static_cast<std::size_t>(22 + k), static_cast<std::size_t>(10 - k));
    fDvCMC7 = b[32];
    fC1 = DigitoModulo11(fComp + fBanco + fAgencia, 10, "C1");
    fC2 = DigitoModulo11(ZerosEsquerda(fConta, 10), 10, "C2");
    fC3 = DigitoModulo11(ZerosEsquerda(fNumero, 6), 6, "C3");
  } catch (const std::exception&) {
    Limpar();
    return;
  }
  fCMC7 = b;
}

void TVURuCMC7::MontaCMC7(const std::string& pBanco, const std::string& pAgencia, const std::string& pConta,
                          const std::string& pNrCheque, const std::string& pCamaraCompesacao,
                          const std::string& pTipificacao) {
  const std::string banco = ZerosEsquerda(pBanco, 3), agencia = ZerosEsquerda(pAgencia, 4),
                    conta = ZerosEsquerda(pConta, 10), numero = ZerosEsquerda(pNrCheque, 6),
                    comp = ZerosEsquerda(pCamaraCompesacao, 3);
  const int tipo = StrToIntDef(Trim(pTipificacao), -1);
  if (tipo < 5 || tipo > 9) throw Exception("Campo Tipificação deve estar na faixa 5..9");
  const std::string t = std::to_string(tipo);
  const int d1 = Modulo10(comp + numero + t, 1, 2);
  const int d2 = Modulo10(banco + agencia, 2, 1);
  const int d3 = Modulo10(conta, 1, 2);
  SetCMC7("<" + banco + agencia + std::to_string(d1) + "<" + comp + numero + t + ">" + std::to_string(d2) + conta +
          std::to_string(d3) + ":");
}

void TVURuCMC7::MontaCMC7(const std::string& Bloco1, const std::string& Bloco2, const std::string& Bloco3) {
  SetCMC7("<" + ZerosEsquerda(Bloco1, 8) + "<" + ZerosEsquerda(Bloco2, 10) + ">" + ZerosEsquerda(Bloco3, 12) + ":");
}
