// The Epson driver's cheque printing and CMC7 reading. The positions of a
// bank's cheque fields come from the driver's own positions file, one line
// per bank, with a line of its own for banks the file does not name.

#include <chrono>
#include <filesystem>
#include <thread>

#include "VURuCHQClass.h"
#include "VURuECFEpson.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// With the commas dropped this gives 42 characters: four 3-digit numbers, three of 2 digits, then
// eight of 3. A bank's line needs the same widths in the same order, since the fields are later
// cut by offset and not by comma.
const char* const kEpsonChequePadrao = "840,290,500,330,14,19,37,840,476,240,150,840,205,840,247";

}  // namespace

// Destino must hold UltimoIndice + 1 characters. It is blanked first, so a short text leaves
// spaces at the end and a long one is cut; no terminating zero is written, so readers must pass a
// length.
void CopiaPosicoes(char* Destino, int UltimoIndice, const std::string& Texto) {
  for (int i = 0; i <= UltimoIndice; ++i) Destino[i] = ' ';
  for (int i = 0; i <= UltimoIndice && i < static_cast<int>(Texto.size()); ++i) Destino[i] = Texto[i];
}

TPosicaoCheque::TPosicaoCheque(const std::string& Linha) {
  std::string semVirgulas;
  for (char c : Linha)
    if (c != ',') semVirgulas += c;
  CopiaPosicoes(Posicao, 44, semVirgulas);
}

// Offsets 24 to 39 are the last six numbers of the line: 240, 150, 840, 205, 840 and 247 in the
// default one.
std::vector<std::string> TPosicaoCheque::EE18() const {
  std::vector<std::string> r;
  for (int p : {24, 27, 30, 33, 36, 39}) r.emplace_back(Posicao + p, 3);
  return r;
}

// The first nine numbers, the 2-digit ones at offsets 12, 14 and 16: the default line gives 840,
// 290, 500, 330, 14, 19, 37, 840, 476.
std::vector<std::string> TPosicaoCheque::EE1A() const {
  std::vector<std::string> r;
  for (int p : {0, 3, 6, 9}) r.emplace_back(Posicao + p, 3);
  for (int p : {12, 14, 16}) r.emplace_back(Posicao + p, 2);
  for (int p : {18, 21}) r.emplace_back(Posicao + p, 3);
  return r;
}

TPosicaoCheque PosicaoChequeDoBanco(const std::string& Arquivo, const std::string& Banco) {
  TStringList linhas;
  std::error_code erro;
  // The error_code form does not throw, so an absent file just leaves the list empty and the
  // built-in line serves. That line is added in memory only, and only when the file has no "000"
  // of its own.
  if (std::filesystem::is_regular_file(Arquivo, erro)) linhas.LoadFromFile(Arquivo);
  if (linhas.IndexOfName("000") < 0) linhas.SetValues("000", kEpsonChequePadrao);
  const std::string chave = CodigoBancoCheque(Banco, true);
  const std::string linha = linhas.IndexOfName(chave) >= 0 ? linhas.Values(chave) : linhas.Values("000");
  return TPosicaoCheque(linha);
}

// ---- The driver ----

void TVURuECFEpson::AguardaCheque(const std::function<bool()>& Continuar) {
  // Continuar runs before the clock is looked at, so it is called at least once. It does the
  // polling itself, hence the empty body, and running out of time ends the wait without an error.
  const TVURuECFPrazo limite = PrazoEm(GetTimeOut() * 1000);
  while (Continuar() && TVURuECFRelogio::now() < limite) {
  }
}

// A printer without the cheque station refuses as the contract does.
void TVURuECFEpson::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                  const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  if (!fsImprimeCheque) {
    TVURuECFClass::ImprimeCheque(Banco, Valor, Favorecido, Cidade, Data, Observacao);
    return;
  }
  // Resolved before the first command, so trouble loading the positions file comes up before
  // anything is sent.
  const TPosicaoCheque posicao = PosicaoChequeDoBanco(ArquivoPosCheque, Banco);
  Comando("0502");
  Envia();
  auto& ee18 = Comando("EE18", "0000");
  ee18.AddParamString("01");
  for (const auto& p : posicao.EE18()) ee18.AddParamString(p);
  Envia();
  auto& ee1a = Comando("EE1A", "0001");
  ee1a.AddParamString("01");
  for (const auto& p : posicao.EE1A()) ee1a.AddParamString(p);
  Envia();
  auto& ee10 = Comando("EE10", "0000");
  ee10.AddParamString("01");
  ee10.AddParamDouble(Valor, fpDecimaisPreco);
  ee10.AddParamString(InicioTexto(Favorecido, 40));
  ee10.AddParamString(InicioTexto(Cidade, 30));
  ee10.AddParamString(Observacao);
  ee10.AddParamString("");
  ee10.AddParamDateTime(Data, 'D');
  Envia();
  vuruecf::Pausa(300);
  // Gives the wait below a fresh status for its first test; each later round tests the status that
  // the round before it asked for.
  Comando("0001");
  Envia();
  // The cheque is still in the printer while bit 9 is set and bit 10 clear.
  AguardaCheque([&] {
    const int sp = fsEpsonResposta->StatusPrinter();
    if (!BitLigado(sp, 9) || BitLigado(sp, 10)) return false;
    vuruecf::Pausa(300);
    Comando("0001");
    Envia();
    const int sf = fsEpsonResposta->StatusFiscal();
    return BitLigado(sf, 5) || BitLigado(sf, 6);
  });
}

void TVURuECFEpson::CancelaImpressaoCheque() {
  if (!fsImprimeCheque) {
    TVURuECFClass::CancelaImpressaoCheque();
    return;
  }
  Comando("EE12");
  Envia();
  // The cached replies are dropped only once the printer has accepted the cancellation; a refusal
  // raises at Envia and leaves them.
  LimpaCache(true);
}

bool TVURuECFEpson::GetChequePronto() {
  Comando("0001");
  Envia();
  const int sp = fsEpsonResposta->StatusPrinter();
  return BitLigado(sp, 6) && BitLigado(sp, 5);
}

AnsiString TVURuECFEpson::LeituraCMC7() {
  if (!fsLeituraCMC7) return TVURuECFClass::LeituraCMC7();
  auto& cmd = Comando("0721");
  cmd.AddParamInteger(1);
  cmd.AddParamString("N");
  cmd.AddParamString("N");
  Envia();
  Comando("0001");
  Envia();
  // Goes on while bits 9 and 10 are both set and bit 4 is clear. The reading is then requested
  // whether the wait ended by status or by time.
  AguardaCheque([&] {
    const int sp = fsEpsonResposta->StatusPrinter();
    if (!(BitLigado(sp, 9) && BitLigado(sp, 10))) return false;
    Comando("0001");
    Envia();
    return !BitLigado(fsEpsonResposta->StatusPrinter(), 4);
  });
  Comando("0724");
  Envia();
  // Copied before 0722 goes out, because Campo reads the latest reply and the next Envia replaces
  // it.
  const AnsiString r = Campo(0);
  Comando("0722");
  Envia();
  return r;
}
