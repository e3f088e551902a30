// The card payment replies: V&SPague frames and replies, and the response files
// of the file-exchange managers with their backups. Besides not crashing, each
// keeps the money right: the amount paid is the one the reply states, a value
// sent reads back as it was, and a copy of a response is the response.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EntradasFuzz.h"
#include "VURuTEFComum.h"
#include "VURuTEFDVeSPagueProtocolo.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

AnsiString Bytes(const std::uint8_t* d, std::size_t n) { return AnsiString(reinterpret_cast<const char*>(d), n); }

void Exigir(bool Condicao) {
  if (!Condicao) std::abort();
}

// A name fit for AddParamString: the protocol's own form.
bool NomeValido(const std::string& Nome) { return CampoRespostaVeSPague(Nome); }

// Odd first byte: a final reply of "executar" turned into the payment response
// of a CRT of 10,00 for document DOC1.
void RespostaVeSPague(const AnsiString& Frame) {
  TVURuTEFDRespVeSPague r;
  r.Conteudo().GravaInformacao(899, 100, "CRT");
  r.Conteudo().GravaInformacao(899, 101, "12");
  r.Conteudo().GravaInformacao(899, 102, "DOC1");
  r.Conteudo().GravaInformacao(899, 103, "1000");
  r.Conteudo().GravaInformacao(27, 0, "Cartao Vender|12");
  TVURuTEFDVeSPagueCmd c;
  c.SetFrameEnvio(Frame);
  AplicarRespostaVeSPague(c, c.Retorno(), r);
  // The amount is the one stated, or none at all.
  const double dito = TextoParaFloatPadrao(c.GetParamString("transacao_valor"), std::nan(""));
  Exigir(r.ValorInformado() == std::isfinite(dito));
  Exigir(r.ValorInformado() ? r.ValorTotal == dito : r.ValorTotal == 0);
  // The component's own lines are the component's.
  Exigir(r.DocumentoVinculado == "DOC1");
  Exigir(r.Header == "CRT");
  Exigir(!r.CNFEnviado());
  Exigir(r.Conteudo().LeInformacao(899, 103).GetAsString() == "1000");
  TVURuTEFDRespVeSPague copia;
  copia.Assign(r);
  Exigir(copia.ValorTotal == r.ValorTotal && copia.ValorInformado() == r.ValorInformado());
  Exigir(copia.Conteudo().Conteudo() == r.Conteudo().Conteudo());
}

// 2 mod 4: pairs ("\x02" between pairs, "\x01" between name and value) written
// with AddParamString, sent and read back: every value as it was given.
void ParesVeSPague(const AnsiString& Texto) {
  TVURuTEFDVeSPagueCmd c;
  std::vector<std::pair<std::string, std::string>> pares;
  for (std::size_t inicio = 0; inicio <= Texto.size();) {
    std::size_t fim = Texto.find('\x02', inicio);
    if (fim == std::string::npos) fim = Texto.size();
    const AnsiString par = Texto.substr(inicio, fim - inicio);
    inicio = fim + 1;
    const std::size_t sep = par.find('\x01');
    if (sep == std::string::npos) continue;
    const std::string nome = par.substr(0, sep);
    if (!NomeValido(nome)) continue;
    // The value as the station's code page holds it.
    const std::string valor = BytesAnsiParaTexto(TextoParaBytesAnsi(BytesAnsiParaTexto(par.substr(sep + 1))));
    bool repetido = false;
    for (auto& p : pares)
      if (p.first == nome) {
        p.second = valor;
        repetido = true;
      }
    if (!repetido) pares.emplace_back(nome, valor);
    c.AddParamString(nome, valor);
  }
  TVURuTEFDVeSPagueCmd lido;
  lido.SetFrameEnvio(c.FrameEnvio());
  Exigir(lido.Params().Count() == static_cast<int>(pares.size()));
  for (const auto& [nome, valor] : pares) Exigir(lido.GetParamString(nome) == valor);
}

// Other even: a frame as received. Sent again it reads to the same fields, and
// a second sending gives the same bytes.
void FrameVeSPague(const AnsiString& Frame) {
  TVURuTEFDVeSPagueCmd a;
  a.SetFrameEnvio(Frame);
  const AnsiString enviado = a.FrameEnvio();
  TVURuTEFDVeSPagueCmd b;
  b.SetFrameEnvio(enviado);
  Exigir(b.Params().Count() == a.Params().Count());
  for (int i = 0; i < a.Params().Count(); ++i) {
    // Names are compared as the bytes they stand for: a stray backslash the
    // client sent goes back as its escape.
    Exigir(ValorVeSPague(a.Params().Names(i)) == ValorVeSPague(b.Params().Names(i)));
    Exigir(ValorVeSPague(a.Params().ValueFromIndex(i)) == ValorVeSPague(b.Params().ValueFromIndex(i)));
  }
  Exigir(b.FrameEnvio() == enviado);
}

void VeSPague(const std::uint8_t* d, std::size_t n) {
  if (n == 0) return;
  const AnsiString resto = Bytes(d + 1, n - 1);
  if (d[0] % 2 == 1)
    RespostaVeSPague(resto);
  else if (d[0] % 4 == 2)
    ParesVeSPague(resto);
  else
    FrameVeSPague(resto);
}

// The whole input is a manager's response file. Read, it is refused or gives a
// response whose amount is exactly its 003-000 line, that holds none of the
// component's own block (899) nor a single field at another sequence, whose
// counts its lines hold, whose copy is itself, and whose backup reads back the
// same.
void RespostaTEF(const std::uint8_t* d, std::size_t n) {
  static const std::string pasta = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("quorvi-fuzz-tef-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(p);
    return p;
  }();
  const std::string arquivo = pasta + "/resp.001", backup = pasta + "/backup.tef";
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(d),
                                                                   static_cast<std::streamsize>(n));
  TVURuTEFDRespTXT r;
  try {
    r.LeArquivo(arquivo);
  } catch (const EVURuTEFArquivo&) {
    return;
  }
  TVURuTEFArquivo& c = r.Conteudo();
  for (int i = 0; i < c.Count(); ++i) {
    const TVURuTEFLinha& l = c.Linha(i);
    Exigir(ChaveTEFExata(l.Chave()));
    Exigir(l.Identificacao() != 899);
    Exigir(r.Campo(l.Identificacao(), l.Sequencia()) != TCampoTEF::OutraSequencia);
  }
  // 003-000 alone, read exactly: cents, or reais with a decimal comma.
  const std::string dito = Trim(c.LeInformacao(3, 0).GetAsString());
  double esperado = 0;
  if (!dito.empty()) {
    const std::size_t virgula = dito.find(',');
    std::string centavos = dito;
    if (virgula != std::string::npos) {
      Exigir(dito.size() - virgula - 1 <= 2);
      centavos = dito.substr(0, virgula) + dito.substr(virgula + 1) + std::string(2 - (dito.size() - virgula - 1), '0');
    }
    Exigir(!centavos.empty() && centavos.size() <= 15);
    for (char ch : centavos) Exigir(ch >= '0' && ch <= '9');
    esperado = static_cast<double>(std::stoll(centavos)) / 100.0;
  }
  Exigir(r.ValorTotal == esperado);
  Exigir(r.ValorInformado() == !dito.empty());
  Exigir(!r.CNFEnviado());
  Exigir(r.QtdLinhasComprovante >= 0 && r.QtdLinhasComprovante <= 999);
  Exigir(r.ImagemComprovante1aVia().Count() <= 999);
  Exigir(r.Parcelas().Count() <= 99);
  TVURuTEFDRespTXT copia;
  copia.Assign(r);
  Exigir(copia.ValorTotal == r.ValorTotal && copia.Header == r.Header && copia.ID == r.ID);
  Exigir(copia.DocumentoVinculado == r.DocumentoVinculado && copia.NSU == r.NSU);
  Exigir(copia.ImagemComprovante1aVia().Text() == r.ImagemComprovante1aVia().Text());
  Exigir(copia.ImagemComprovante2aVia().Text() == r.ImagemComprovante2aVia().Text());
  Exigir(copia.Parcelas().Count() == r.Parcelas().Count());
  Exigir(copia.CNFEnviado() == r.CNFEnviado() && copia.OrdemPagamento() == r.OrdemPagamento());
  std::filesystem::remove(backup);
  if (c.Count() == 0) return;
  c.GravarArquivo(backup);
  TVURuTEFDRespTXT b;
  try {
    b.LeBackup(backup);
  } catch (const EVURuTEFArquivo&) {
    std::abort();  // what was read must read again from its own backup
  }
  Exigir(b.Conteudo().Conteudo() == c.Conteudo() || [&] {
    // A character the code page cannot hold is replaced when written.
    TVURuTEFArquivo ansi;
    for (const std::string& l : c.Conteudo()) ansi.AdicionaLinha(BytesAnsiParaTexto(TextoParaBytesAnsi(l)));
    return b.Conteudo().Conteudo() == ansi.Conteudo();
  }());
  Exigir(b.Header == BytesAnsiParaTexto(TextoParaBytesAnsi(r.Header)));
  Exigir(b.ValorTotal == r.ValorTotal);
}

const TRegistroAlvosFuzz registro{
    {"tef_vespague", VeSPague},
    {"tef_resp", RespostaTEF},
};

}  // namespace
