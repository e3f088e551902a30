// The driver base's working defaults built on the printer's tables: look-ups,
// the non-taxed sums, tags, code pages, the Z-reduction data, the values read
// from printouts and the CAT 52 files. Reads that have a component go through
// it, so they carry its label, rounding and checks.

#include <cctype>
#include <exception>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// A read through the owning component when there is one, else the driver's own.
#define VURU_LER(Get) (c ? c->Get() : Get())

// "F", "FF", "F0" and "F9" all mean one of the three totalizers of a kind: the
// digit at Pos counts when it is one, and is held within 1 to 3.
std::string NumeroTotalizador(const std::string& Texto, std::size_t Pos) {
  int n = 1;
  // With "FF" the character at Pos 1 is a letter, so n stays 1; "F0" gives 0 and is raised to 1,
  // "F9" gives 9 and is cut to 3. A Pos past the end of the text also leaves 1.
  if (Pos < Texto.size() && std::isdigit(static_cast<unsigned char>(Texto[Pos]))) n = Texto[Pos] - '0';
  if (n < 1) n = 1;
  if (n > 3) n = 3;
  return std::to_string(n);
}

// Linear search that gives the first entry whose index matches, or nullptr. The pointer belongs to
// the list, so it must not be deleted, nor kept across a reload of the table, which replaces the
// whole list.
template <class L>
auto AchaPorIndice(L& Lista, const std::string& Indice, bool IgnorarCase) -> decltype(Lista[0]) {
  const std::string alvo = IgnorarCase ? UpperCase(Indice) : Indice;
  for (int i = 0; i < Lista.Count(); ++i) {
    const std::string& k = Lista[i]->Indice;
    if ((IgnorarCase ? UpperCase(k) : k) == alvo) return Lista[i];
  }
  return nullptr;
}

// The typed text and the table's description must go through the same folding, or equal names
// would compare as different.
std::string PreparaBusca(std::string Texto, bool IgnorarCase, bool IgnorarAcentos) {
  if (IgnorarAcentos) Texto = RemoverAcentos(Texto);
  if (IgnorarCase) Texto = UpperCase(Texto);
  return Texto;
}

// Search by description: trailing blanks never count; a non-exact search
// compares only as many characters as were typed.
template <class L>
auto AchaPorDescricao(L& Lista, const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                      bool IgnorarAcentos) -> decltype(Lista[0]) {
  // The accents come off before the length is taken, so tamanho counts the characters that are
  // really compared. A non-exact search for "din" has length 3: "Dinheiro" is cut to "Din", and
  // with IgnorarCase both sides become "DIN". The first entry in table order wins.
  std::string alvo = TrimRight(Descricao);
  if (IgnorarAcentos) alvo = RemoverAcentos(alvo);
  const int tamanho = TamanhoTexto(alvo);
  alvo = PreparaBusca(alvo, IgnorarCase, false);
  for (int i = 0; i < Lista.Count(); ++i) {
    std::string d = TrimRight(Lista[i]->Descricao);
    if (!BuscaExata) d = InicioTexto(d, tamanho);
    if (PreparaBusca(d, IgnorarCase, IgnorarAcentos) == alvo) return Lista[i];
  }
  return nullptr;
}

// Takes a whole read-and-assign step. When the read raises, the assignment inside F is skipped, so
// the field keeps the value it had before, which is why the record has to be cleared first.
// Anything not derived from std::exception still goes through.
template <class F>
void Protegido(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    // One failing read leaves its fields cleared; the rest of the record is still worth having.
  }
}

// Counters come from the printer as text: "000123" becomes 123, and a blank or non-numeric answer
// becomes 0 instead of raising.
int Inteiro(const std::string& Texto) { return StrToIntDef(Trim(Texto), 0); }

// Checks the shape of the first eight characters, as in "01.00.05": digits in pairs with dots at
// positions 2 and 5. What follows, such as a date and time, is not looked at.
bool LinhaDeVersao(const std::string& Linha) {
  const std::string t = Trim(Linha);
  if (t.size() < 8) return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(t[static_cast<std::size_t>(i)]))) return false;
  return t[2] == '.' && t[5] == '.';
}

}  // namespace

// ---- The tables, loaded on first use ----

// A table the printer did not give stays unloaded, so the next use reads it
// again, and the operator is told which table failed and why (not a missing
// rate later on). A load that raised, or that returned without its list,
// both count.
template <class P, class F>
static void CarregaTabela(const char* Tabela, std::unique_ptr<P>& Campo, F&& Carrega) {
  const std::string prefixo = std::string("não foi possível ler ") + Tabela + " do ECF: ";
  try {
    Carrega();
  } catch (const std::exception& e) {
    // A load may fail after filling part of the list; dropping it keeps the accessor from taking
    // half a table as loaded on the next use.
    Campo.reset();
    const std::string motivo = e.what();
    // The load may itself have gone through another table's accessor or through the component, and
    // its message then opens with this same wording. It is rethrown untouched, which keeps its
    // type and avoids a second prefix.
    if (motivo.rfind("não foi possível ler ", 0) == 0) throw;
    throw EVURuECFErro(TextoNativo(prefixo + motivo));
  }
  if (!Campo) throw EVURuECFErro(TextoNativo(prefixo + "a impressora não devolveu a tabela"));
}

// Builds one accessor per table. With a component the load goes through it, but the list must
// still end up in this driver's own Campo, because that is what is tested and returned. The
// reference stays good until the table is loaded again.
#define VURU_LISTA(Tipo, Nome, Campo, Tabela)                   \
  Tipo& TVURuECFClass::Nome() {                                 \
    if (!Campo) {                                               \
      TVURuECF* c = ComponenteECFDoDriver(this);                \
      CarregaTabela(Tabela, Campo, [&] {                        \
        if (c)                                                  \
          c->Carrega##Nome();                                   \
        else                                                    \
          Carrega##Nome();                                      \
      });                                                       \
    }                                                           \
    return *Campo;                                              \
  }
// Nome gives both the accessor and, after "Carrega", the loader it calls. The last argument is set
// inside the error message, article included: "não foi possível ler as alíquotas do ECF: ".
VURU_LISTA(TVURuECFAliquotas, Aliquotas, fpAliquotas, "as alíquotas")
VURU_LISTA(TVURuECFTotalizadoresNaoTributados, TotalizadoresNaoTributados, fpTotalizadoresNaoTributados,
           "os totalizadores não tributados")
VURU_LISTA(TVURuECFFormasPagamento, FormasPagamento, fpFormasPagamentos, "as formas de pagamento")
VURU_LISTA(TVURuECFRelatoriosGerenciais, RelatoriosGerenciais, fpRelatoriosGerenciais, "os relatórios gerenciais")
VURU_LISTA(TVURuECFComprovantesNaoFiscais, ComprovantesNaoFiscais, fpComprovantesNaoFiscais,
           "os comprovantes não fiscais")
VURU_LISTA(TVURuECFUnidadesMedida, UnidadesMedida, fpUnidadesMedida, "as unidades de medida")
#undef VURU_LISTA

void TVURuECFClass::CarregaTotalizadoresNaoTributados() {
  // The list is filled in a local and moved into the field at the end, so an error from MFD()
  // cannot leave a partial table there. No amounts are read here;
  // LerTotaisTotalizadoresNaoTributados fills them in.
  auto lista = std::make_unique<TVURuECFTotalizadoresNaoTributados>();
  auto novo = [&](const char* Indice, char Tipo) {
    TVURuECFTotalizadorNaoTributado* t = lista->New();
    t->Indice = Indice;
    t->SetTipo(Tipo);
  };
  novo("F1", 'T');
  novo("I1", 'T');
  novo("N1", 'T');
  if (MFD()) {
    // The three service-tax totalizers exist in this default table just for printers that report
    // MFD. Without them, a code such as "FS1" is refused by AchaICMSAliquota.
    novo("FS1", 'S');
    novo("IS1", 'S');
    novo("NS1", 'S');
  }
  fpTotalizadoresNaoTributados = std::move(lista);
}

void TVURuECFClass::LerTotaisTotalizadoresNaoTributados() {
  // Goes by the exact index, one printer read per entry. An entry with another index, such as
  // "F2", keeps the Total it already had.
  TVURuECFTotalizadoresNaoTributados& lista = TotalizadoresNaoTributados();
  for (int i = 0; i < lista.Count(); ++i) {
    TVURuECFTotalizadorNaoTributado* t = lista[i];
    const std::string& k = t->Indice;
    if (k == "F1") t->Total = GetTotalSubstituicaoTributaria();
    else if (k == "I1") t->Total = GetTotalIsencao();
    else if (k == "N1") t->Total = GetTotalNaoTributado();
    else if (k == "FS1") t->Total = GetTotalSubstituicaoTributariaISSQN();
    else if (k == "IS1") t->Total = GetTotalIsencaoISSQN();
    else if (k == "NS1") t->Total = GetTotalNaoTributadoISSQN();
  }
}

double TVURuECFClass::SomaTotalizadorNaoTributadoIndice(const std::string& Prefixo) {
  TVURuECFTotalizadoresNaoTributados& lista = TotalizadoresNaoTributados();
  const std::string p = UpperCase(Prefixo);
  double soma = 0;
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string k = UpperCase(lista[i]->Indice);
    // The character after the prefix must be a digit from 1 to 9. Prefix "F" therefore adds F1, F2
    // and F3 but not FS1, whose next character is "S"; prefix "FS" picks up FS1. The size test
    // keeps k[p.size()] inside the text.
    if (k.size() > p.size() && k.compare(0, p.size(), p) == 0 && k[p.size()] >= '1' && k[p.size()] <= '9')
      soma += lista[i]->Total;
  }
  return ArredondarMeioPar(soma, -2);
}

double TVURuECFClass::TotalNaoTributadoLido(const std::string& Prefixo) {
  // The contract's own read of the table asks the six totals one by one: only
  // a family that reads the table itself has sums to give.
  if (!fpNaoTributadosDaTabela) return 0;
  // This read calls the six total getters when it is the contract's own, so a getter built on this
  // function would call itself without end. The flag has to be tested before this point.
  LerTotaisTotalizadoresNaoTributados();
  return SomaTotalizadorNaoTributadoIndice(Prefixo);
}

// ---- Look-ups ----

TVURuECFAliquota* TVURuECFClass::AchaICMSAliquota(std::string& AliquotaICMS) {
  // Called for its effect: the rate table is loaded up front, so a failed read is reported as such
  // even when the code turns out to be a non-taxed one. The parameter works both ways, going in as
  // typed and coming out as the table's index.
  Aliquotas();
  const std::string texto = AliquotaICMS;
  TVURuECFAliquota* r = nullptr;
  const char k = texto.empty() ? '\0' : texto[0];
  // A rewritten code names a non-taxed totalizer the printer must have.
  auto totalizador = [&](const std::string& Codigo) {
    // The caller's text is rewritten before the check, so it already holds the normalized code if
    // the exception is raised.
    AliquotaICMS = Codigo;
    if (!AchaTotalizadorNaoTributadoIndice(Codigo))
      throw EVURuECFCMDInvalido(TextoNativo("Aliquota inválida: " + Codigo));
  };
  // "F" and "FF" become "F1", "N9" becomes "N3", "FS" becomes "FS1". The nullptr returned here is
  // a success: a non-taxed totalizer has no rate object, and the answer is the code left in
  // AliquotaICMS. A failure raises instead.
  if (k == 'F' || k == 'I' || k == 'N') {
    if (texto.size() > 1 && texto[1] == 'S')
      totalizador(texto.substr(0, 2) + NumeroTotalizador(texto, 2));
    else
      totalizador(std::string(1, k) + NumeroTotalizador(texto, 1));
    return nullptr;
  }
  // The same service codes with the letters swapped: "SF" becomes "FS1" and "SN2" becomes "NS2".
  // This has to come before the next test, which would take any leading "S" for a rate index.
  if (k == 'S' && texto.size() > 1 && (texto[1] == 'I' || texto[1] == 'N' || texto[1] == 'F')) {
    totalizador(std::string(1, texto[1]) + "S" + NumeroTotalizador(texto, 2));
    return nullptr;
  }
  if (k == 'S' || k == 'T') {
    // "T05" is looked up as index "05". A miss here returns nullptr and leaves the text as it was,
    // unlike a rate given by value, which raises when it is not found.
    r = AchaICMSIndice(texto.substr(1));
  } else {
    // A rate given by value, with an optional type at its end: "18,00T" is split into 18,00 and
    // type T. Without the letter the type stays blank and either kind matches.
    std::string valor = texto;
    char tipo = ' ';
    if (!valor.empty() && (valor.back() == 'S' || valor.back() == 'T')) {
      tipo = valor.back();
      valor.pop_back();
    }
    double aliquota = 0;
    try {
      aliquota = TextoParaFloat(valor);
    } catch (const std::exception&) {
      // A conversion error is turned into the command error used for the other bad codes, so the
      // caller has one type to catch, with the text as typed in its message.
      throw EVURuECFCMDInvalido(TextoNativo("Aliquota inválida: " + texto));
    }
    r = AchaICMSAliquota(aliquota, tipo);
    if (!r) throw EVURuECFCMDInvalido(TextoNativo("Aliquota não encontrada: " + texto));
  }
  if (r) AliquotaICMS = r->Indice;
  return r;
}

TVURuECFAliquota* TVURuECFClass::AchaICMSAliquota(double Aliquota, char Tipo) {
  TVURuECFAliquotas& lista = Aliquotas();
  // Anything but S or T stands for "either type". If the same rate exists under both, the one that
  // comes first in the table is returned, so the caller must give the type when it matters.
  if (Tipo != 'S' && Tipo != 'T') Tipo = ' ';
  // Both sides are rounded to two decimals before the comparison, since a rate worked out as
  // 17.999999 would otherwise not equal a stored 18.
  const double alvo = ArredondarPara(Aliquota, -2);
  for (int i = 0; i < lista.Count(); ++i) {
    TVURuECFAliquota* a = lista[i];
    if (ArredondarPara(a->Aliquota, -2) == alvo && (Tipo == ' ' || a->GetTipo() == Tipo)) return a;
  }
  return nullptr;
}

int TVURuECFClass::EntradaNovaAliquota(const std::string& Posicao, int Maximo) {
  // A position asked for within 1 to Maximo is accepted as it is, even if a rate already sits
  // there. A blank, non-numeric or out-of-range one starts the search for a free slot.
  int n = StrToIntDef(Trim(Posicao), 0);
  if (n >= 1 && n <= Maximo) return n;
  // A slot number is shared by both types, so it is free when neither its T nor its S index
  // exists. With T01 and S02 in the table the answer is 3.
  for (n = 1; n <= Maximo; ++n)
    if (!AchaICMSIndice("T" + InteiroComZeros(n, 2)) && !AchaICMSIndice("S" + InteiroComZeros(n, 2))) return n;
  throw EVURuECFErro("Não há espaço para programar novas Aliquotas");
}

void TVURuECFClass::AcrescentaAliquota(const std::string& Indice, double Aliquota, char Tipo) {
  // Changes the list in memory and sends nothing to the printer. The field is used directly,
  // without the accessor's load on first use, so the rate table must already be loaded.
  auto* a = new TVURuECFAliquota;
  a->Indice = Indice;
  a->Aliquota = Aliquota;
  a->SetTipo(Tipo);
  fpAliquotas->Add(a);
}

TVURuECFAliquota* TVURuECFClass::AchaICMSIndice(const std::string& Indice) {
  return AchaPorIndice(Aliquotas(), Indice, true);
}
TVURuECFTotalizadorNaoTributado* TVURuECFClass::AchaTotalizadorNaoTributadoIndice(const std::string& Indice) {
  return AchaPorIndice(TotalizadoresNaoTributados(), Indice, true);
}
TVURuECFFormaPagamento* TVURuECFClass::AchaFPGIndice(const std::string& Indice) {
  // Unlike the rate and non-taxed look-ups, this one and the three below compare the index as it
  // stands: "a" and "A" are different entries.
  return AchaPorIndice(FormasPagamento(), Indice, false);
}
TVURuECFRelatorioGerencial* TVURuECFClass::AchaRGIndice(const std::string& Indice) {
  return AchaPorIndice(RelatoriosGerenciais(), Indice, false);
}
TVURuECFComprovanteNaoFiscal* TVURuECFClass::AchaCNFIndice(const std::string& Indice) {
  return AchaPorIndice(ComprovantesNaoFiscais(), Indice, false);
}
TVURuECFUnidadeMedida* TVURuECFClass::AchaUMDIndice(const std::string& Indice) {
  return AchaPorIndice(UnidadesMedida(), Indice, false);
}

TVURuECFComprovanteNaoFiscal* TVURuECFClass::AchaCNFFormaPagamento(const std::string& CodFPG) {
  TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
  // Looks for the voucher tied to a payment method, comparing the code exactly, blanks and case
  // included. With several vouchers for one method, the first is used.
  for (int i = 0; i < lista.Count(); ++i)
    if (lista[i]->FormaPagamento == CodFPG) return lista[i];
  return nullptr;
}

TVURuECFFormaPagamento* TVURuECFClass::AchaFPGDescricao(const std::string& Descricao, bool BuscaExata,
                                                        bool IgnorarCase, bool IgnorarAcentos) {
  return AchaPorDescricao(FormasPagamento(), Descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}
TVURuECFRelatorioGerencial* TVURuECFClass::AchaRGDescricao(const std::string& Descricao, bool BuscaExata,
                                                           bool IgnorarCase) {
  // Accents count for reports and vouchers; ignoring them is offered by the payment search alone.
  return AchaPorDescricao(RelatoriosGerenciais(), Descricao, BuscaExata, IgnorarCase, false);
}
TVURuECFComprovanteNaoFiscal* TVURuECFClass::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                              bool IgnorarCase) {
  return AchaPorDescricao(ComprovantesNaoFiscais(), Descricao, BuscaExata, IgnorarCase, false);
}

TVURuECFUnidadeMedida* TVURuECFClass::AchaUMDDescricao(const std::string& Descricao) {
  TVURuECFUnidadesMedida& lista = UnidadesMedida();
  // Units are compared whole, without regard to case or outer blanks: " kg " finds "KG", but "K"
  // does not.
  const std::string alvo = Trim(UpperCase(Descricao));
  for (int i = 0; i < lista.Count(); ++i)
    if (Trim(UpperCase(lista[i]->Descricao)) == alvo) return lista[i];
  return nullptr;
}

// ---- Tags and code pages ----

AnsiString TVURuECFClass::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  const std::string tag = LowerCase(ATag);
  // The closing tag is made from the opening one by dropping its first character: "<n>" gives "</"
  // plus "n>". On an empty tag substr starts at 0, because starting at 1 would raise.
  return TraduzirTag(tag) + Conteudo + TraduzirTag("</" + tag.substr(tag.empty() ? 0 : 1));
}

bool TVURuECFClass::PossuiTagCodBarra(const std::string& ATexto) {
  // Each tag is sought with its closing bracket, so "<code128>" does not cover "<code128a>" and
  // the variants need entries of their own. The search is case-sensitive and expects the tags in
  // lower case.
  static const char* const kTags[] = {"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>",
                                      "<code93>", "<code128>", "<upca>", "<upce>", "<codabar>", "<msi>",
                                      "<code128a>", "<code128b>", "<code128c>", "<qrcode>"};
  for (const char* t : kTags)
    if (ATexto.find(t) != std::string::npos) return true;
  return false;
}

AnsiString TVURuECFClass::CodificarPaginaDeCodigoECF(const std::string& ATexto) {
  // Page 0 means no conversion table for the printer, so the text is brought down to unaccented
  // letters: "ação" goes out as "acao".
  if (PaginaDeCodigo == 0) return RemoverAcentos(ATexto);
  // Through ANSI first, so what the station's code page lacks is a "?" on
  // every printer, whatever the printer's page could have shown.
  return ConverterPaginaCodigo(WideParaPaginaCodigo(TextoViaAnsi(ATexto), CP_ACP), PaginaDeCodigo, CP_ACP);
}

std::string TVURuECFClass::DecodificarPaginaDeCodigoECF(const AnsiString& ATexto) {
  if (PaginaDeCodigo == 0) return BytesAnsiParaTexto(ATexto);
  // The target page comes before the source page in this call, so this is the reverse of the
  // conversion made when sending.
  return BytesAnsiParaTexto(ConverterPaginaCodigo(ATexto, CP_ACP, PaginaDeCodigo));
}

// ---- The Z-reduction data ----

void TVURuECFClass::IniciaDadosReducaoZ() {
  // The local has to be named c, since VURU_LER refers to it by that name.
  TVURuECF* c = ComponenteECFDoDriver(this);
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  // Must come before the reads: a read that fails leaves its field untouched, and without this the
  // previous reduction's value would show up as today's.
  z.Clear();
  Protegido([&] { z.DataDaImpressora = VURU_LER(GetDataHora); });
  Protegido([&] { z.NumeroDeSerie = VURU_LER(GetNumSerie); });
  Protegido([&] { z.NumeroDeSerieMFD = VURU_LER(GetNumSerieMFD); });
  Protegido([&] { z.NumeroDoECF = VURU_LER(GetNumECF); });
  Protegido([&] { z.NumeroDaLoja = VURU_LER(GetNumLoja); });
}

std::string TVURuECFClass::GetDadosReducaoZ() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  // The same record that IniciaDadosReducaoZ clears and starts to fill, so nothing may be stored
  // in z before that call.
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  IniciaDadosReducaoZ();

  Protegido([&] { z.SetDataDoMovimento(VURU_LER(GetDataMovimento)); });
  Protegido([&] { z.NumeroCOOInicial = VURU_LER(GetNumCOOInicial); });
  Protegido([&] { z.COO = Inteiro(VURU_LER(GetNumCupom)); });
  Protegido([&] { z.GNF = Inteiro(VURU_LER(GetNumGNF)); });
  Protegido([&] { z.CRO = Inteiro(VURU_LER(GetNumCRO)); });
  Protegido([&] { z.CRZ = Inteiro(VURU_LER(GetNumCRZ)); });
  Protegido([&] { z.CCF = Inteiro(VURU_LER(GetNumCCF)); });
  Protegido([&] { z.CDC = Inteiro(VURU_LER(GetNumCDC)); });
  Protegido([&] { z.CFC = Inteiro(VURU_LER(GetNumCFC)); });
  Protegido([&] { z.GRG = Inteiro(VURU_LER(GetNumGRG)); });
  Protegido([&] { z.GNFC = Inteiro(VURU_LER(GetNumGNFC)); });
  Protegido([&] { z.CFD = Inteiro(VURU_LER(GetNumCFD)); });
  Protegido([&] { z.NCN = Inteiro(VURU_LER(GetNumNCN)); });
  Protegido([&] { z.CCDC = Inteiro(VURU_LER(GetNumCCDC)); });
  Protegido([&] { z.ValorGrandeTotal = VURU_LER(GetGrandeTotal); });
  Protegido([&] { z.ValorVendaBruta = VURU_LER(GetVendaBruta); });
  // Both reads sit in one step, so if the second fails no half sum is stored and the field stays
  // cleared.
  Protegido([&] { z.CancelamentoICMS = VURU_LER(GetTotalCancelamentos) + VURU_LER(GetTotalCancelamentosEmAberto); });
  Protegido([&] { z.DescontoICMS = VURU_LER(GetTotalDescontos); });
  Protegido([&] { z.AcrescimoICMS = VURU_LER(GetTotalAcrescimos); });
  Protegido([&] {
    // The second amount is asked of the driver directly, even when there is a component.
    z.CancelamentoISSQN = VURU_LER(GetTotalCancelamentosISSQN) + GetTotalCancelamentosEmAbertoISSQN();
  });
  Protegido([&] { z.DescontoISSQN = VURU_LER(GetTotalDescontosISSQN); });
  Protegido([&] { z.AcrescimoISSQN = VURU_LER(GetTotalAcrescimosISSQN); });
  Protegido([&] { z.CancelamentoOPNF = VURU_LER(GetTotalCancelamentosOPNF); });
  Protegido([&] { z.DescontoOPNF = VURU_LER(GetTotalDescontosOPNF); });
  Protegido([&] { z.AcrescimoOPNF = VURU_LER(GetTotalAcrescimosOPNF); });

  Protegido([&] {
    // The loader is called outright instead of relying on the accessor, which would reuse a table
    // read earlier. The totals are read after it because they are stored in the entries of the
    // freshly loaded list.
    c ? c->CarregaAliquotas() : CarregaAliquotas();
    c ? c->LerTotaisAliquota() : LerTotaisAliquota();
    TVURuECFAliquotas& lista = Aliquotas();
    for (int i = 0; i < lista.Count(); ++i) {
      const TVURuECFAliquota* a = lista[i];
      // Keeps a numbered slot even when its rate is zero, such as index "01", and drops a
      // zero-rate entry whose index has letters.
      if (a->Aliquota > 0 || SoDigitos(a->Indice)) {
        auto copia = std::make_unique<TVURuECFAliquota>();
        // The record gets its own copies, so a later reload of the driver's table cannot change or
        // free them. The unique_ptr holds the copy until it is handed over, in case Assign raises.
        copia->Assign(*a);
        z.AdicionaAliquota(copia.release());
      }
    }
  });

  Protegido([&] { z.SubstituicaoTributariaICMS = VURU_LER(GetTotalSubstituicaoTributaria); });
  Protegido([&] { z.IsentoICMS = VURU_LER(GetTotalIsencao); });
  Protegido([&] { z.NaoTributadoICMS = VURU_LER(GetTotalNaoTributado); });
  Protegido([&] { z.SubstituicaoTributariaISSQN = VURU_LER(GetTotalSubstituicaoTributariaISSQN); });
  Protegido([&] { z.IsentoISSQN = VURU_LER(GetTotalIsencaoISSQN); });
  Protegido([&] { z.NaoTributadoISSQN = VURU_LER(GetTotalNaoTributadoISSQN); });

  Protegido([&] {
    c ? c->CarregaComprovantesNaoFiscais() : CarregaComprovantesNaoFiscais();
    c ? c->LerTotaisComprovanteNaoFiscal() : LerTotaisComprovanteNaoFiscal();
    TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
    for (int i = 0; i < lista.Count(); ++i) {
      auto* copia = new TVURuECFComprovanteNaoFiscal;
      copia->Assign(*lista[i]);
      z.TotalizadoresNaoFiscais().Add(copia);
    }
    // Shares the guard with the table above: if the vouchers cannot be loaded, this total stays
    // cleared as well.
    z.TotalOperacaoNaoFiscal = VURU_LER(GetTotalNaoFiscal);
  });

  Protegido([&] {
    // Reports are copied without a step for totals, unlike the rates, vouchers and payments.
    c ? c->CarregaRelatoriosGerenciais() : CarregaRelatoriosGerenciais();
    TVURuECFRelatoriosGerenciais& lista = RelatoriosGerenciais();
    for (int i = 0; i < lista.Count(); ++i) {
      auto* copia = new TVURuECFRelatorioGerencial;
      copia->Assign(*lista[i]);
      z.RelatorioGerencial().Add(copia);
    }
  });

  Protegido([&] {
    c ? c->CarregaFormasPagamento() : CarregaFormasPagamento();
    c ? c->LerTotaisFormaPagamento() : LerTotaisFormaPagamento();
    TVURuECFFormasPagamento& lista = FormasPagamento();
    for (int i = 0; i < lista.Count(); ++i) {
      auto* copia = new TVURuECFFormaPagamento;
      copia->Assign(*lista[i]);
      z.MeiosDePagamento().Add(copia);
    }
    z.TotalTroco = GetTotalTroco();
  });

  // The derived values are worked out from the fields read above, so this comes after the last
  // read and before the text is put together.
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}

// ---- Values read from printouts ----

double TVURuECFClass::GetTotalNaoFiscal() {
  double total = 0;
  try {
    // The sum starts after the totals are in, so a failed read gives 0 and not a partial figure.
    LerTotaisComprovanteNaoFiscal();
    TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
    for (int i = 0; i < lista.Count(); ++i) total += lista[i]->Total;
  } catch (const std::exception&) {
    // A printer that cannot read the totals has no non-fiscal total to show.
  }
  return total;
}

std::string TVURuECFClass::GetNumReducoesZRestantes() {
  TStringList linhas;
  LeituraXSerial(linhas);
  // Searched from the end, so the last line with the label is the one used. The line is
  // upper-cased first, so the label is found in any case; without it the result is an empty text.
  for (int i = linhas.Count() - 1; i >= 0; --i) {
    const std::string l = AnsiUpperCase(linhas[i]);
    if (l.find("REDUÇÕES RESTANTES:") == std::string::npos) continue;
    // Columns 30 to 69 of the reading hold the figure.
    const std::string ate69 = InicioTexto(l, 69);
    // Columns are counted in characters while substr counts bytes. Taking the byte size of the
    // first 29 characters keeps the cut right when accented letters take more than one byte. A
    // line shorter than that gives an empty text.
    return FiltrarDigitos(Trim(ate69.substr(InicioTexto(l, 29).size())));
  }
  return "";
}

TDateTime TVURuECFClass::GetDataHoraSB() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  // A counter that is not a number falls back to reduction 1. The same number is used as both ends
  // of the reading, which keeps it to a single reduction.
  int crz = StrToIntDef(Trim(VURU_LER(GetNumCRZ)), 1);
  TStringList linhas;
  LeituraMemoriaFiscalSerial(crz, crz, linhas, false);
  int i = 0;
  while (i < linhas.Count() && linhas[i].find("SOFTWARE B") == std::string::npos) ++i;
  std::string versao;
  // Starts below the heading and skips blank lines until the first version line. After that, a
  // blank line or one of another shape ends the block, and the last version line read is kept. If
  // the heading was not found, the loop does not run.
  for (++i; i < linhas.Count(); ++i) {
    const std::string& l = linhas[i];
    if (Trim(l).empty()) {
      if (versao.empty()) continue;
      break;
    }
    if (!LinhaDeVersao(l)) break;
    versao = l;
  }
  if (versao.empty()) return 0;
  const auto barra = versao.find('/');
  const auto doisPontos = versao.find(':');
  // The two characters before each mark are needed below, and a mark closer to the start would
  // make the unsigned subtraction wrap around. A result of 0 means no date was found.
  if (barra == std::string::npos || doisPontos == std::string::npos || barra < 2 || doisPontos < 2) return 0;
  // In "01.00.05 15/03/2010 14:25:30" the first slash is at 11, so ten characters from 9 give the
  // date; the first colon is at 22, so eight from 20 give the time.
  const std::string data = versao.substr(barra - 2, 10);
  const std::string hora = versao.substr(doisPontos - 2, 8);
  return TextoParaDataHora(data + " " + hora, "dd/mm/yyyy");
}

// ---- CAT 52 files, one per day ----

void TVURuECFClass::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                                     const std::string& NumeroSerie) {
  // The printer is asked for its serial number just when the caller gave none, and once for the
  // whole period.
  const std::string serie = NumeroSerie.empty() ? GetNumSerie() : NumeroSerie;
  const std::string pasta = CaminhoComBarra(DirArquivos);
  // Dropping the time of day makes the loop compare whole days: from the 10th at 14:00 to the 12th
  // at 08:00 gives three files, the last day included.
  TDateTime dia = DateOf(DataInicial);
  const TDateTime fim = DateOf(DataFinal);
  // The first day always runs, even when it is after the last.
  do {
    // Start and end are the same day, so each file holds one day and carries that day in its name.
    // An error stops the loop, and the files already made stay in the folder.
    ArquivoMFD_DLL(dia, dia, pasta + NomeArqCAT52(RFDID(), serie, dia), TVURuECFTipoDocumentoSet{docTodos},
                   finNFPTDM);
    dia += 1;
  } while (dia <= fim);
}

#undef VURU_LER
