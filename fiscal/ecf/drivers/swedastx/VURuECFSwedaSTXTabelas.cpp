// The Sweda STX printer's tables (rates, non-taxed totalizers, payment forms,
// managerial reports, non-fiscal vouchers) and the data of the last Z
// reduction, all read from information sections.

#include <cctype>
#include <cmath>
#include <memory>

#include "VURuECFSwedaSTX.h"
#include "VURuECFSwedaSTXProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using swedastx::Campo;
using swedastx::Dinheiro;
using swedastx::LimpaDadosSecao;

namespace swedastx {
namespace {
// Pads to two digits, so 3 becomes "03"; the indexes of the rates, payment forms, reports and
// vouchers are built with it from a 1-based position.
std::string Dois(int V) { return InteiroComZeros(V, 2); }
}  // namespace
}  // namespace swedastx

// ---- Rates ----

void TVURuECFSwedaSTX::CarregaAliquotas() {
  // Both sections are read before the base class call, so if a read throws, this method has not
  // yet touched the list in place.
  const AnsiString icms = LimpaDadosSecao(Secao("D4"));
  const AnsiString iss = LimpaDadosSecao(Secao("E4"));
  TVURuECFClass::CarregaAliquotas();
  // Cuts t into 4-digit rates in hundredths: "18001200" gives T01 = 18.00 from position 1 and T02
  // = 12.00 from position 5. An incomplete record at the end is dropped by the integer division. A
  // slot that is not a number still gets an entry, with rate 0, because later reads find a rate by
  // its position.
  auto carrega = [&](const AnsiString& t, char Tipo) {
    for (int i = 1; i <= static_cast<int>(t.size() / 4); ++i) {
      auto a = std::make_unique<TVURuECFAliquota>();
      a->Sequencia = static_cast<std::uint8_t>(i);
      a->Indice = std::string(1, Tipo == 'S' ? 'S' : 'T') + swedastx::Dois(i);
      a->Aliquota = swedastx::Inteiro(Campo(t, (i - 1) * 4 + 1, 4)) / 100.0;
      a->SetTipo(Tipo);
      fpAliquotas->Add(a.release());
    }
  };
  // The T rates must be added before the S rates: LerTotaisAliquota joins the totals in that same
  // order.
  carrega(icms, 'T');
  carrega(iss, 'S');
}

// Matches totals to rates purely by position, 13 characters each. With two T rates in the list,
// the first S rate is item 2 and reads from position 27, so D2 has to supply 13 characters for
// each T rate before E2 begins.
void TVURuECFSwedaSTX::LerTotaisAliquota() {
  if (!ListaAliquotas()) CarregaAliquotas();
  const AnsiString totais = LimpaDadosSecao(Secao("D2")) + LimpaDadosSecao(Secao("E2"));
  TVURuECFAliquotas& lista = *ListaAliquotas();
  for (int i = 0; i < lista.Count(); ++i) lista[i]->Total = Dinheiro(totais, i * 13 + 1, 13);
}

// Rewrites an index into the doubled-letter form before the base class search: "t3" becomes "TT03"
// and "S12" becomes "SS12". At most two characters after the letter are kept. The parameter is a
// reference, so the caller sees the new text; a value starting with another letter or a digit goes
// through unchanged.
TVURuECFAliquota* TVURuECFSwedaSTX::AchaICMSAliquota(std::string& AliquotaICMS) {
  const char k = AliquotaICMS.empty() ? '\0'
                                      : static_cast<char>(std::toupper(static_cast<unsigned char>(AliquotaICMS[0])));
  if (k == 'S' || k == 'T') {
    const std::string resto = AliquotaICMS.size() > 1 ? AliquotaICMS.substr(1, 2) : std::string();
    AliquotaICMS = std::string(2, k) + ZerosEsquerda(resto, 2);
  }
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFSwedaSTX::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  const std::string v = swedastx::FormataNumero(Aliquota, 2);
  // The rate goes out at least five characters wide: 7.5 is sent as "07,50" and 18 as "18,00". The
  // size test also keeps the unsigned subtraction from wrapping when the text is longer, as with
  // "100,00".
  EnviaComando("32|" + std::string(1, Tipo) + (v.size() < 5 ? std::string(5 - v.size(), '0') : "") + v);
}

// ---- Non-taxed totalizers ----

void TVURuECFSwedaSTX::CarregaTotalizadoresNaoTributados() {
  // Each character of H8 is the count of one kind, in the order of nomes. "320000" gives F1 to F3,
  // I1 and I2; a character that is missing or not a digit falls back to padrao, so an empty
  // section gives F1, I1 and N1.
  const AnsiString h8 = Secao("H8");
  const int padrao[6] = {1, 1, 1, 0, 0, 0};
  const char* const nomes[6] = {"F", "I", "N", "FS", "IS", "NS"};
  auto lista = std::make_unique<TVURuECFTotalizadoresNaoTributados>();
  for (int k = 0; k < 6; ++k) {
    const AnsiString c = Campo(h8, k + 1, 1);
    const int n = !c.empty() && std::isdigit(static_cast<unsigned char>(c[0])) ? c[0] - '0' : padrao[k];
    for (int i = 1; i <= n; ++i) {
      TVURuECFTotalizadorNaoTributado* t = lista->New();
      t->Indice = nomes[k] + std::to_string(i);
      t->SetTipo(k < 3 ? 'T' : 'S');
    }
  }
  // The new list replaces the old one only once it is complete, so an exception on the way leaves
  // the previous list in place.
  fpTotalizadoresNaoTributados = std::move(lista);
}

void TVURuECFSwedaSTX::LerTotaisTotalizadoresNaoTributados() {
  if (!fpTotalizadoresNaoTributados) CarregaTotalizadoresNaoTributados();
  const AnsiString d1 = Trim(Secao("D1"));
  const AnsiString e1 = Trim(Secao("E1"));
  const char* const icms[9] = {"F1", "F2", "F3", "N1", "N2", "N3", "I1", "I2", "I3"};
  const char* const iss[9] = {"FS1", "FS2", "FS3", "NS1", "NS2", "NS3", "IS1", "IS2", "IS3"};
  TVURuECFTotalizadoresNaoTributados& lista = *fpTotalizadoresNaoTributados;
  auto atribui = [&](const std::string& Indice, double Valor) {
    for (int i = 0; i < lista.Count(); ++i)
      if (lista[i]->Indice == Indice) lista[i]->Total = Valor;
  };
  for (int k = 0; k < 9; ++k) {
    // The first 39 characters are skipped, then each total takes 13: F1 starts at 40, N1 at 79 and
    // I1 at 118. A name the list does not hold is ignored by atribui.
    atribui(icms[k], Dinheiro(d1, 40 + 13 * k, 13));
    atribui(iss[k], Dinheiro(e1, 40 + 13 * k, 13));
  }
}

// ---- Payment forms ----

void TVURuECFSwedaSTX::CarregaFormasPagamento() {
  const AnsiString b4 = LimpaDadosSecao(Secao("B4"));
  const AnsiString b2 = Secao("B2");
  TVURuECFClass::CarregaFormasPagamento();
  // One form per 21 characters, so 42 characters give forms 01 and 02.
  for (int i = 0; i < static_cast<int>(b4.size() / 21); ++i) {
    TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
    f->Indice = swedastx::Dois(i + 1);
    f->Descricao = Campo(b4, i * 21 + 1, 21);
    // B2 holds one character per form, and "2" is the same mark ProgramaFormaPagamento sends; a
    // character past the end of the section counts as not allowed.
    f->PermiteVinculado = Campo(b2, i + 1, 1) == "2";
  }
}

void TVURuECFSwedaSTX::LerTotaisFormaPagamento() {
  if (!ListaFormasPagamento()) CarregaFormasPagamento();
  const AnsiString b8 = LimpaDadosSecao(Secao("B8"));
  TVURuECFFormasPagamento& lista = *ListaFormasPagamento();
  for (int i = 0; i < lista.Count(); ++i) lista[i]->Total = Dinheiro(b8, i * 13 + 1, 13);
}

void TVURuECFSwedaSTX::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string&) {
  EnviaComando("36|" + std::string(PermiteVinculado ? "2" : "0") + "|" + Descricao);
}

// ---- Managerial reports ----

void TVURuECFSwedaSTX::CarregaRelatoriosGerenciais() {
  const AnsiString f1 = LimpaDadosSecao(Secao("F1"));
  const AnsiString f2 = LimpaDadosSecao(Secao("F2"));
  TVURuECFClass::CarregaRelatoriosGerenciais();
  // Records are 26 characters wide but only the first 25 are the description. The counters sit in
  // F2, four digits per report in the same order, and one that is not a number reads as 0.
  for (int i = 0; i < static_cast<int>(f1.size() / 26); ++i) {
    auto r = std::make_unique<TVURuECFRelatorioGerencial>();
    r->Indice = swedastx::Dois(i + 1);
    r->Descricao = Campo(f1, i * 26 + 1, 25);
    r->Contador = swedastx::Inteiro(Campo(f2, i * 4 + 1, 4));
    fpRelatoriosGerenciais->Add(r.release());
  }
}

// The counters are filled in while the list is loaded, so refreshing them means reading both
// sections again.
void TVURuECFSwedaSTX::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TVURuECFSwedaSTX::ProgramaRelatorioGerencial(std::string& Descricao, const std::string&) {
  EnviaComando("42|" + Descricao);
}

// ---- Non-fiscal vouchers ----

void TVURuECFSwedaSTX::CarregaComprovantesNaoFiscais() {
  const AnsiString c4 = LimpaDadosSecao(Secao("C4"));
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  for (int i = 0; i < static_cast<int>(c4.size() / 20); ++i) {
    auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
    c->Indice = swedastx::Dois(i + 1);
    // The description starts at the second character of each 20-character record; the first one is
    // not kept.
    c->Descricao = Campo(c4, i * 20 + 2, 19);
    fpComprovantesNaoFiscais->Add(c.release());
  }
}

void TVURuECFSwedaSTX::LerTotaisComprovanteNaoFiscal() {
  if (!ListaComprovantesNaoFiscais()) CarregaComprovantesNaoFiscais();
  const AnsiString c2 = Secao("C2");
  const AnsiString c8 = Secao("C8");
  TVURuECFComprovantesNaoFiscais& lista = *ListaComprovantesNaoFiscais();
  for (int i = 0; i < lista.Count(); ++i) {
    lista[i]->Total = Dinheiro(c2, i * 13 + 1, 13);
    lista[i]->Contador = swedastx::Inteiro(Campo(c8, i * 4 + 1, 4));
  }
}

void TVURuECFSwedaSTX::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                    const std::string&) {
  EnviaComando("37|" + Tipo + Descricao);
}

// ---- The last Z reduction ----

std::string TVURuECFSwedaSTX::GetDadosUltimaReducaoZ() {
  IniciaDadosReducaoZ();
  // The rates are needed below to form the record's keys. A list already loaded is used as it is,
  // since its totals are replaced by the record's.
  if (!ListaAliquotas()) LerTotaisAliquota();
  const AnsiString t = swedastx::DadosReducao(EnviaComando("65|9999"));
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  // Both ends are inclusive and 1-based: numero(168, 171) reads four characters.
  auto numero = [&](int De, int Ate) { return swedastx::Inteiro(Campo(t, De, Ate - De + 1)); };
  auto texto = [&](int De, int Ate) { return Campo(t, De, Ate - De + 1); };
  z.NumeroDeSerie = texto(51, 72);
  z.NumeroDoECF = texto(73, 75);
  z.NumeroDeSerieMFD = texto(76, 96);
  z.CRZ = numero(168, 171);
  // Joined as "dd/mm/yyyy hh:mm:ss", which puts the year at 7, the hour at 12, the minutes at 15
  // and the seconds at 18.
  const AnsiString dh = texto(172, 181) + " " + texto(183, 190);
  z.DataHoraEmissao = EncodeDateTime(StrToInt(Campo(dh, 7, 4)), StrToInt(Campo(dh, 4, 2)), StrToInt(Campo(dh, 1, 2)),
                                     StrToInt(Campo(dh, 12, 2)), StrToInt(Campo(dh, 15, 2)),
                                     StrToInt(Campo(dh, 18, 2)), 0);
  z.COO = numero(193, 198);
  const AnsiString dm = texto(199, 208);
  z.SetDataDoMovimento(
      EncodeDate(StrToInt(Campo(dm, 7, 4)), StrToInt(Campo(dm, 4, 2)), StrToInt(Campo(dm, 1, 2))));
  z.NumeroCOOInicial = texto(210, 215);
  z.CRO = numero(216, 219);
  z.VendaLiquida = Dinheiro(t, 272, 18);
  z.TotalOperacaoNaoFiscal = Dinheiro(t, 344, 18);

  auto chave = [&](const std::string& k) { return swedastx::ValorChave(t, k); };
  if (TVURuECFAliquotas* lista = ListaAliquotas()) {
    for (int i = 0; i < lista->Count(); ++i) {
      auto* a = new TVURuECFAliquota;
      // The total is set on a copy, so the driver's own rate list keeps the totals it had.
      a->Assign(*(*lista)[i]);
      // The key is the type letter and the rate in hundredths: T at 7.5 looks up "T0750". Rounding
      // matters because 1.15 * 100 falls just under 115 in binary, and truncating it would look up
      // "T0114". A rate the record lacks gets 0.
      a->Total = chave(std::string(1, a->GetTipo()) +
                       InteiroComZeros(static_cast<std::int64_t>(std::llround(a->Aliquota * 100)), 4));
      z.AdicionaAliquota(a);
    }
  }
  z.ValorGrandeTotal = swedastx::ValorChave(t, "GT", false);
  z.ValorVendaBruta = chave("VB");
  z.DescontoICMS = chave("DT");
  z.DescontoISSQN = chave("DS");
  z.AcrescimoICMS = chave("AT");
  z.AcrescimoISSQN = chave("AS");
  z.CancelamentoICMS = chave("CT");
  z.CancelamentoISSQN = chave("CS");
  // Adds the three numbered totalizers of a kind, such as F1 + F2 + F3; one missing from the
  // record adds 0.
  auto soma = [&](const std::string& p) { return chave(p + "1") + chave(p + "2") + chave(p + "3"); };
  z.SubstituicaoTributariaICMS = soma("F");
  z.NaoTributadoICMS = soma("N");
  z.IsentoICMS = soma("I");
  z.SubstituicaoTributariaISSQN = soma("FS");
  z.NaoTributadoISSQN = soma("NS");
  z.IsentoISSQN = soma("IS");
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}
