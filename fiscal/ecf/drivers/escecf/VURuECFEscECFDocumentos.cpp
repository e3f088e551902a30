// The ESC/ECF operations outside the coupon: non-fiscal vouchers and cash
// movements, managerial reports and voucher texts in pieces of 512 bytes,
// the X reading and the Z reduction with its recoveries, drawer, cut, summer
// time and the operator and PAF identification.

#include <chrono>
#include <thread>

#include "VURuECF.h"
#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace escecf_documentos {


void Trocar(AnsiString& Texto, const AnsiString& De, const AnsiString& Para) {
  TrocarTodasOcorrencias(Texto, De, Para);
}

}  // namespace escecf_documentos

// ---- Non-fiscal vouchers ----

void TVURuECFEscECF::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome,
                                   const std::string& Endereco) {
  // The consumer is set here only when CPF_CNPJ is not blank. A name or address passed without it
  // is ignored, and AdicionaConsumidor works with whatever Consumidor() already holds.
  if (!Trim(CPF_CNPJ).empty()) Consumidor().AtribuiConsumidor(CPF_CNPJ, Nome, Endereco);
  NovoComando(16);
  AdicionaConsumidor();
  // Sent with the opening: the closing must not send it again.
  Consumidor().Zera();
  EnviaComando("");
  RespostasComando().Clear();
  GuardaDocumento(true);
  // GetEstado reports estPagamento instead of estVenda while this flag is set, so a newly opened
  // voucher must start with it cleared.
  fsEmPagamento = false;
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  NovoComando(17);
  fsEscECFComando->AddParamString(CodCNF);
  fsEscECFComando->AddParamDouble(Valor, 2);
  EnviaComando("");
  // Reply field 0 is kept as NumUltItem and field 1 as SubTotal. GetSubtotal answers from this
  // memory, and so does GetNumUltItem except on an Epson, so a changed name here must change there
  // too.
  GuardaCampos({{"NumUltItem", 0}, {"SubTotal", 1}});
  fsEmPagamento = false;
  SalvaRespostasMemoria(true);
}

void TVURuECFEscECF::FechaNaoFiscal(const AnsiString& Observacao, int) {
  AnsiString obs = Observacao;
  AjustaLinhas(obs, 8);
  if (!Consumidor().GetEnviado()) EnviaConsumidor();
  NovoComando(18);
  fsEscECFComando->AddParamInteger(1);
  fsEscECFComando->AddParamString(obs);
  EnviaComando("");
  ConcluiDocumento();
}

void TVURuECFEscECF::CancelaItemNaoFiscal(int AItem) { CancelaItemVendido(AItem); }

// Shared by Suprimento, which passes operation 1, and Sangria, which passes 2. The operation
// number gives the direction of the movement, so Valor goes as received, without a change of sign.
void TVURuECFEscECF::MovimentoCaixa(int Operacao, double Valor, const AnsiString& Obs) {
  AnsiString obs = Obs;
  AjustaLinhas(obs, 8);
  NovoComando(23);
  fsEscECFComando->AddParamInteger(Operacao);
  fsEscECFComando->AddParamDouble(Valor, 2);
  fsEscECFComando->AddParamString(obs);
  EnviaComando("");
  RespostasComando().Clear();
  GuardaDocumento(true);
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::Sangria(double Valor, const AnsiString& Obs, const std::string&, const std::string&, int) {
  MovimentoCaixa(2, Valor, Obs);
}

void TVURuECFEscECF::Suprimento(double Valor, const AnsiString& Obs, const std::string&, const std::string&, int) {
  MovimentoCaixa(1, Valor, Obs);
}

// ---- Printer actions ----

void TVURuECFEscECF::AbreGaveta() {
  NovoComando(6);
  EnviaComando("");
}

void TVURuECFEscECF::LeituraX() {
  NovoComando(20);
  fsEscECFComando->AddParamInteger(0);
  EnviaComando("");
}

void TVURuECFEscECF::LeituraXSerial(TStringList& Linhas) {
  NovoComando(20);
  fsEscECFComando->AddParamInteger(1);
  EnviaComando("");
  Linhas.Clear();
  // The list is replaced only after EnviaComando has returned, so a failed reading leaves the
  // caller's lines as they were.
  Linhas.SetText(CamposJuntos());
}

// Joins the reply fields with nothing between them, because a long text arrives in blocks whose
// fields pile up in one list: "ABC" and "DE" give "ABCDE".
AnsiString TVURuECFEscECF::CamposJuntos() const {
  AnsiString r;
  for (const std::string& f : fsEscECFResposta->Params()) r += f;
  return r;
}

void TVURuECFEscECF::ReducaoZ(TDateTime DataHora) { ReducaoZComRecuperacao(DataHora, true); }

void TVURuECFEscECF::ReducaoZComRecuperacao(TDateTime DataHora, bool Recuperar) {
  NovoComando(21);
  if (DataHora > 0) {
    fsEscECFComando->AddParamDateTime(DataHora, 'D');
    fsEscECFComando->AddParamDateTime(DataHora, 'H');
  } else {
    // Without a date two blank parameters are still sent, so that the 0 below stays the third one.
    fsEscECFComando->AddParamString("");
    fsEscECFComando->AddParamString("");
  }
  fsEscECFComando->AddParamInteger(0);
  // In seconds: a driver time-out of 30 becomes 120, while one of 200 stays 200. EnviaComando_ECF
  // applies a command's time-out only when it is longer than the driver's.
  fsEscECFComando->SetTimeOut(std::max(GetTimeOut(), 120));
  try {
    EnviaComando("");
  } catch (const EVURuECFErro&) {
    const int cat = fsEscECFResposta->CAT(), motivo = fsEscECFResposta->RET().ECF();
    // Each recovery gets one more reduction; what that one refuses is raised,
    // so a printer refusing the same way again cannot keep the loop going.
    if (Recuperar && (cat == 13 || cat == 16) && motivo == 3) {
      // Category 13 or 16 with reason 3 is answered by a reduction without date and time; DataHora
      // 0 selects the blank parameters above.
      ReducaoZComRecuperacao(0, false);
      // The inner call has already done the pause and saved the memory, so the steps at the end
      // are not run twice.
      return;
    }
    if (Recuperar && cat == 5 && motivo == 1) {
      // Category 5 with reason 1 needs command 31 first; the reduction is then repeated with the
      // same date. If command 31 fails, its own error goes to the caller.
      NovoComando(31);
      EnviaComando("");
      ReducaoZComRecuperacao(DataHora, false);
      return;
    }
    throw;
  }
  vuruecf::Pausa(800);
  RespostasComando().Clear();
  SalvaRespostasMemoria(true);
}

// ---- Reports and voucher texts ----

void TVURuECFEscECF::AbreRelatorioGerencial(int Indice) {
  NovoComando(12);
  // Zero and negative indexes open report 1.
  fsEscECFComando->AddParamInteger(std::max(Indice, 1));
  EnviaComando("");
  RespostasComando().Clear();
  GuardaDocumento(true);
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  const AnsiString ESC(1, '\x1B');
  AnsiString t = Linha;
  // Escaped line breaks stay out of the wrapping's sight.
  escecf_documentos::Trocar(t, ESC + "\r", ESC + "\xD5");
  escecf_documentos::Trocar(t, ESC + "\n", ESC + "\xD2");
  // The pairs kept out of sight here include those TraduzirTagBloco puts into barcode blocks. They
  // must be back in place before the text is cut and sent, or the printer would receive the
  // substitute bytes.
  AjustaLinhas(t, 0);
  escecf_documentos::Trocar(t, ESC + "\xD5", ESC + "\r");
  escecf_documentos::Trocar(t, ESC + "\xD2", ESC + "\n");
  InsereCR(t);
  for (const AnsiString& pedaco : PedacosRelatorio(t, fpColunas)) {
    NovoComando(9);
    fsEscECFComando->AddParamString(pedaco);
    // One second for four line breaks: 40 breaks ask for 10 seconds, 3 give 0. A value not above
    // the driver's time-out changes nothing.
    fsEscECFComando->SetTimeOut(static_cast<int>(std::count(pedaco.begin(), pedaco.end(), '\n')) / 4);
    EnviaComando("");
  }
}

void TVURuECFEscECF::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFEscECF::SegundaViaVinculado() {
  NovoComando(14);
  EnviaComando("");
}

void TVURuECFEscECF::ReimpressaoVinculado() {
  NovoComando(15);
  EnviaComando("");
}

void TVURuECFEscECF::FechaRelatorio() {
  NovoComando(10);
  fsEscECFComando->AddParamInteger(1);
  EnviaComando("");
  ConcluiDocumento();
}

void TVURuECFEscECF::CortaPapel(bool) {
  NovoComando(11);
  EnviaComando("");
  vuruecf::Pausa(100);
}

void TVURuECFEscECF::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFEscECF::MudaHorarioVerao(bool EHorarioVerao) {
  NovoComando(80);
  fsEscECFComando->AddParamInteger(EHorarioVerao ? 1 : 0);
  EnviaComando("");
}

// ---- Identification ----

void TVURuECFEscECF::IdentificaOperador(const std::string& Nome) {
  // Cut before the comparison, so a name longer than 20 characters can still match the one the
  // printer holds.
  const std::string nome = InicioTexto(Nome, 20);
  std::string atual;
  try {
    if (IsBematech())
      atual = Campo("99|05", 2);
    else if (IsDaruma())
      atual = RetornaInfoECF("130");
    else if (IsEpson())
      atual = RetornaInfoECF("99|17");
  } catch (const std::exception&) {
    // A failed reading counts as no known operator, and the name is sent. Brands without a reading
    // above end up the same way; a blank name then equals the blank reading and sends nothing.
    atual.clear();
  }
  if (atual == nome) return;
  NovoComando(154);
  fsEscECFComando->AddParamString(nome);
  EnviaComando("");
}

void TVURuECFEscECF::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  // The padding fills the first line, so the program name starts on the next. With 48 columns, an
  // MD5 of 32 digits gets 16 spaces and leaves 36 of the 84 characters for the name, or 35 on a
  // Bematech.
  const std::string texto =
      InicioTexto(CompletarDireita(MD5, fpColunas, U' ') + (IsBematech() ? " " : "") + NomeVersao, 84);
  fsPAF = texto;
  NovoComando(24);
  fsEscECFComando->AddParamString(texto);
  EnviaComando("");
}
