/*
 * Turns a JSON sale, cancellation or session query into one exchange with the SAT fiscal device
 * and its outcome back into JSON. Transmitir builds a TNotaFiscal for the call; the constructor
 * configures the component, asks the device for its status and takes the device's date, without
 * which no operation starts. Each operation then fills the component's documents from the JSON,
 * calls the device, archives the XML and ends in montarRetorno. Errors up to the device call go to
 * mensagemErro and give a failure reply; errors in filing afterwards go to erroAposAceite and are
 * only added to the device's own answer.
 */
#include "Comunicador.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <utility>

#include "VURuIntegrador.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "uFuncoes.h"
#include "untConstSAT.h"

namespace {

using namespace ConfiguracaoSAT;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Keeps the digits 0 to 9 and drops the rest, so "12.345-6" gives "123456" and a text without
// digits gives an empty string.
std::string Digitos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// Takes the date part only. Date parts that form no calendar date give an invalid QDate, which
// callers test with isValid.
QDate ParaQDate(TDateTime v) {
  int a = 0, m = 0, d = 0;
  DecodeDate(v, a, m, d);
  return QDate(a, m, d);
}
// TDateTime counts days from 30/12/1899 with the time as a fraction of a day: 01/01/1900 12:00 is
// 2 days plus 43200000 / 86400000, that is 2.5.
TDateTime ParaTDateTime(const QDateTime& v) {
  return static_cast<double>(QDate(1899, 12, 30).daysTo(v.date())) + v.time().msecsSinceStartOfDay() / 86400000.0;
}

// A JSON value as a number: missing, null or unreadable give `padrao`.
double Numero(const TJsonSAT& obj, const std::string& nome, double padrao, bool* lido = nullptr) {
  // Cleared first, so each early return below leaves it false and a caller can tell a real value
  // from `padrao`.
  if (lido) *lido = false;
  auto it = obj.find(nome);
  if (it == obj.end() || it->is_null()) return padrao;
  if (it->is_number()) {
    if (lido) *lido = true;
    return it->get<double>();
  }
  if (it->is_string()) {
    bool ok = false;
    const double v = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) {
      if (lido) *lido = true;
      return v;
    }
  }
  return padrao;
}
Currency Decimal(const TJsonSAT& obj, const std::string& nome) {
  // Scales and rounds to the nearest raw unit in one step, so a binary fraction just under a unit
  // is not cut down. A missing, null or unreadable field becomes zero, which is why required
  // amounts are first passed through lerValorObrigatorio.
  return Currency::FromRaw(std::llround(Numero(obj, nome, 0) * Currency::kScale));
}
// Integers: a fraction or a text that is not a whole number is unreadable.
int Inteiro(const TJsonSAT& obj, const std::string& nome, int padrao) {
  bool lido = false;
  const double v = Numero(obj, nome, padrao, &lido);
  // The 2e9 limit lies below the largest 32-bit int (2147483647), so the cast cannot overflow. 3,
  // 3.0 and "3" all give 3; "3.5" gives `padrao`.
  if (!lido || v != std::trunc(v) || std::fabs(v) > 2e9) return padrao;
  return static_cast<int>(v);
}

// The code lists are matched exactly: case and leading zeros count.
template <std::size_t N>
int Posicao(const char* const (&lista)[N], const std::string& v) {
  // The result is cast to an enum by the callers, so it must stay the plain index; -1 is the one
  // value that means not found.
  for (std::size_t i = 0; i < N; ++i)
    if (v == lista[i]) return static_cast<int>(i);
  return -1;
}
// The position is the value cast to TVURuCSTIcms, so the order must follow that enum: "60" is at
// index 9 and becomes value 9. Inserting or moving a code shifts the meaning of those after it.
const char* const kCST[] = {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90"};
// Here the enum value is the position plus one, so "102" at index 1 becomes value 2. No code is in
// both this list and kCST, so the order in which PreencheItem searches them does not change the
// result.
const char* const kCSOSN[] = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
// Order of TVURuCstPis and TVURuCstCofins.
const char* const kCSTPisCofins[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                     "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                     "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

// Does not return. PreencheItem relies on that: after a refusal it would otherwise go on to cast
// an index of -1 or an origin out of range.
void Recusa(const std::string& texto, const std::string& valor) { throw Exception(texto + " [" + valor + "]."); }

// Only an exact "P" selects production; a missing field, a lower case "p" or any other text
// selects homologation.
TVURuTipoAmbiente Ambiente(const TJsonSAT& d) { return lerValor(d, "Ambiente") == "P" ? taProducao : taHomologacao; }

// The device's text of the last reply: its message field, or every field on a
// line of its own when the reply is too short to have one.
QString TextoResposta(const TVURuSATResposta& r) {
  const TStringList& l = r.RetornoLst();
  if (l.Count() >= 4) return Q(l[3]);
  QString s;
  for (int i = 0; i < l.Count(); ++i) s += Q(l[i]) + QStringLiteral("\r\n");
  return s;
}

// The replace handler puts a substitute character where a text is not valid UTF-8; by default dump
// would throw, and a request would fail just because it was being logged.
QString Json(const TJsonSAT& j) {
  return Q(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// `pasta` must already end in a separator, as the year is joined straight to it. March 2024
// appends "2024/03/", and the closing slash lets callers add the file name directly.
QString PastaDoMes(const QString& pasta, const QDate& d) {
  return pasta + QString::number(d.year()) + QLatin1Char('/') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) +
         QLatin1Char('/');
}

// The whole reply of a sale the device signed whose document came back cut or
// not XML: kept under its session and the time, never over an earlier one, for
// as long as the document has not been read again. Its name, or the failure.
QString GuardaRespostaIlegivel(const TVURuSAT& s) {
  // The session is padded to six digits: session 123 starts the name with "CFe_sessao_000123_",
  // followed by the time down to the millisecond.
  const QString base = PastaLogVuru + QStringLiteral("CFe_sessao_%1_").arg(s.numeroSessao(), 6, 10, QLatin1Char('0')) +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
  QString arq = base + QStringLiteral("_resposta.txt");
  // Should the name be taken all the same, a counter from 2 goes before "_resposta.txt" until a
  // free one is found.
  for (int n = 2; QFile::exists(arq); ++n) arq = base + QStringLiteral("_%1_resposta.txt").arg(n);
  // A failed write comes back as text instead of an exception. consultarSessaoSAT calls this
  // outside its inner try, where a throw would replace the device's answer with a failure reply.
  try {
    GravarArquivoInteiro(arq.toStdString(), s.RespostaComando(), true);
    return QStringLiteral("resposta guardada em ") + arq;
  } catch (const std::exception& e) {
    return QStringLiteral("a resposta não pôde ser guardada: ") + Q(e.what());
  }
}

// Turns the false of SaveToFile into an exception, so the callers' catch can put it in
// erroAposAceite with the file's name.
void Salva(bool ok, const QString& arquivo) {
  if (!ok) throw Exception("Não foi possível gravar o arquivo " + arquivo.toStdString());
}

// Fills one item of the sale and throws at the first required field that is blank or code that is
// not listed. The item is already in Det by then, but the exception leaves autorizarSAT before
// anything is sent.
void PreencheItem(VURuCFe::TDetCollectionItem& it, const TJsonSAT& p) {
  VURuCFe::TProd& prod = it.Prod;
  prod.cProd = lerValorObrigatorio(p, "Prod_Codigo");
  prod.cEAN = lerValor(p, "Prod_EAN");
  prod.xProd = lerValorObrigatorio(p, "Prod_Descricao");
  prod.NCM = lerValorObrigatorio(p, "Prod_NCM");
  prod.CEST = lerValor(p, "Prod_CEST");
  // Layouts before 0.08 have no CEST field: the code goes as an item observation.
  if (VersaoDadosEnt < 0.08 && !prod.CEST.empty()) {
    auto* o = prod.obsFiscoDet.New();
    o->xCampoDet = "Cod. CEST";
    o->xTextoDet = prod.CEST;
  }
  prod.CFOP = lerValorObrigatorio(p, "Prod_CFOP");
  prod.uCom = lerValorObrigatorio(p, "Prod_Unidade");
  // Called only for its exception: Decimal alone would turn a missing quantity into zero. The unit
  // price below is checked the same way.
  lerValorObrigatorio(p, "Prod_Quantidade");
  prod.qCom = Decimal(p, "Prod_Quantidade");
  lerValorObrigatorio(p, "Prod_Unitario");
  // Read as a plain double, not through Decimal, so the unit price is not rounded to the Currency
  // scale here.
  prod.vUnCom = Numero(p, "Prod_Unitario", 0);
  prod.vDesc = Decimal(p, "Prod_Descto");
  prod.vOutro = Decimal(p, "Prod_Outros");
  prod.vProd = Currency();
  prod.vRatDesc = Currency();
  prod.vRatAcr = Currency();
  it.infAdProd = lerValor(p, "Prod_InfAdic");
  it.Imposto.vItem12741 = Decimal(p, "Prod_Trib12741");

  // Required and checked for fuel too, although the ANP code below then replaces the rule with
  // truncation.
  const std::string regra = lerValorObrigatorio(p, "Prod_ArredTrunc");
  if (regra == "A")
    prod.indRegra = irArredondamento;
  else if (regra == "T")
    prod.indRegra = irTruncamento;
  else
    Recusa("Indice de Arredondamento/Truncamento não cadastrado", regra);
  const std::string anp = lerValor(p, "codigo_anp");
  if (!anp.empty()) {
    // Fuel is always truncated; the writer keeps the rule only for an item it
    // knows to be fuel.
    prod.indRegra = irTruncamento;
    prod.EhCombustivel = true;
    auto* o = prod.obsFiscoDet.New();
    o->xCampoDet = "Cod. Produto ANP";
    o->xTextoDet = anp;
  }

  auto& icms = it.Imposto.ICMS;
  const std::string orig = lerValorObrigatorio(p, "ICMS_Origem");
  // The length test keeps out "05" and the empty text, so the subtraction below yields a value
  // from 0 to 8.
  if (orig.size() != 1 || orig[0] < '0' || orig[0] > '8') Recusa("Origem do Produto não cadastrado", orig);
  icms.orig = static_cast<TVURuOrigemMercadoria>(orig[0] - '0');
  const std::string cst = lerValorObrigatorio(p, "ICMS_CSTCSOSN");
  // One field carries either kind of code, and the list that holds it decides whether CST or CSOSN
  // is set; the other one is left as the new item had it.
  if (int i = Posicao(kCST, cst); i >= 0)
    icms.CST = static_cast<TVURuCSTIcms>(i);
  else if (int j = Posicao(kCSOSN, cst); j >= 0)
    icms.CSOSN = static_cast<TVURuCSOSNIcms>(j + 1);
  else
    Recusa("CST/CSOSN do Produto não cadastrado", cst);
  icms.pICMS = Decimal(p, "ICMS_Perc");
  icms.vICMS = Decimal(p, "ICMS_Valor");

  const std::string pis = lerValorObrigatorio(p, "PIS_CST");
  // PIS and COFINS share one list, so the same text gives the same number in both enums: "49" is
  // index 9 in each.
  const int ip = Posicao(kCSTPisCofins, pis);
  if (ip < 0) Recusa("PIS CST do Produto não cadastrado", pis);
  auto& P = it.Imposto.PIS;
  P.CST = static_cast<TVURuCstPis>(ip);
  P.vBC = Decimal(p, "PIS_vBC");
  P.pPIS = Decimal(p, "PIS_Perc");
  P.qBCProd = Decimal(p, "PIS_qBC");
  P.vPIS = Decimal(p, "PIS_Valor");
  P.vAliqProd = Decimal(p, "PIS_vAliqProd");
  // The substitution groups, here and for COFINS below, have no required field: what the JSON
  // leaves out goes as zero.
  auto& PST = it.Imposto.PISST;
  PST.vBc = Decimal(p, "PISST_vBC");
  PST.pPis = Decimal(p, "PISST_Perc");
  PST.qBCProd = Decimal(p, "PISST_qBC");
  PST.vPIS = Decimal(p, "PISST_Valor");
  PST.vAliqProd = Decimal(p, "PISST_vAliqProd");

  const std::string cof = lerValorObrigatorio(p, "COFINS_CST");
  const int ic = Posicao(kCSTPisCofins, cof);
  if (ic < 0) Recusa("COFINS CST do Produto não cadastrado", cof);
  auto& C = it.Imposto.COFINS;
  C.CST = static_cast<TVURuCstCofins>(ic);
  C.vBC = Decimal(p, "COFINS_vBC");
  C.pCOFINS = Decimal(p, "COFINS_Perc");
  C.vCOFINS = Decimal(p, "COFINS_Valor");
  C.qBCProd = Decimal(p, "COFINS_qBC");
  C.vAliqProd = Decimal(p, "COFINS_vAliqProd");
  auto& CST_ = it.Imposto.COFINSST;
  CST_.vBC = Decimal(p, "COFINSST_vBC");
  CST_.pCOFINS = Decimal(p, "COFINSST_Perc");
  CST_.vCOFINS = Decimal(p, "COFINSST_Valor");
  CST_.qBCProd = Decimal(p, "COFINSST_qBC");
  CST_.vAliqProd = Decimal(p, "COFINSST_vAliqProd");
}

}  // namespace

// Gives any JSON value as text. Missing and null become empty, a string comes back untouched, and
// other kinds (true, a list, an object) come back as their JSON text.
std::string lerValor(const TJsonSAT& obj, const std::string& nome) {
  auto it = obj.find(nome);
  if (it == obj.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  // Fifteen significant digits hide the binary noise of a double: 0.1 gives "0.1", and 1.0 gives
  // "1".
  if (it->is_number()) return QString::number(it->get<double>(), 'g', 15).toStdString();
  return it->dump();
}

std::string lerValorObrigatorio(const TJsonSAT& obj, const std::string& nome) {
  const std::string v = lerValor(obj, nome);
  // Spaces alone count as blank, and so does the word "null" sent as a string. A numeric 0 passes,
  // as its text is "0". The value is returned untrimmed.
  if (Trim(v).empty() || v == "null") throw Exception("Campo Obrigatório com valor em branco [" + nome + "].");
  return v;
}

// Runs one operation on an object of its own, so no error text or callback is carried over from an
// earlier call. What fails inside an operation comes back as a reply, while an exception from the
// constructor passes on to the caller.
TJsonSAT TNotaFiscal::Transmitir(Enum_Operacao operacao, const TJsonSAT& dadosNota,
                                 const std::function<void(int&)>& aoNumerarSessao) {
  GravaLogServerSAT(PastaLog, QStringLiteral("Comunicador"), QStringLiteral("Transmitir"));
  TNotaFiscal nf;
  nf.aoNumerarSessao_ = aoNumerarSessao;
  // An invalid dataSAT differs from today as well, so a device that gave no date is also stopped
  // here, before any operation.
  if (QDate::currentDate() != nf.dataSAT) {
    const TVURuSATResposta& st = nf.FVURuSat->Resposta();
    // With these two codes the device's own text explains the failure better than a comparison of
    // dates. Otherwise both dates are shown, the device's one left empty when it is invalid.
    if (st.codigoDeRetorno == 0 || st.codigoDeRetorno == 9999)
      nf.mensagemErro = TextoResposta(st);
    else
      nf.mensagemErro = QStringLiteral("A data do computador (%1) é diferente da data do SAT (%2)")
                            .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                 nf.dataSAT.isValid() ? nf.dataSAT.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    return nf.montarRetorno(false);
  }
  switch (operacao) {
    case opAutorizar: return nf.autorizarSAT(dadosNota);
    case opCancelar: return nf.cancelarSAT(dadosNota);
    case opConsultar: return nf.consultarSessaoSAT(dadosNota);
  }
  // Reached when `operacao` holds a value outside the three cases.
  nf.mensagemErro = QStringLiteral("Não existe a operação solicitada.");
  return nf.montarRetorno(false);
}

// The configuration must come before Inicializar, which needs the model and the library path, and
// the status query after it, since the date and the month folders come from its answer.
TNotaFiscal::TNotaFiscal() : FVURuSat(std::make_unique<TVURuSAT>()) {
  configurarSAT();
  configurarRede();
  FVURuSat->Inicializar();
  FVURuSat->ConsultarStatusOperacional();
  const TDateTime dh = FVURuSat->Status().DH_ATUAL;
  dataSAT = ParaQDate(std::floor(dh));
  // A TDateTime of zero is 30/12/1899, so the year test treats an unfilled status as no date. The
  // two paths then stay unset, and Transmitir refuses the operation.
  if (dataSAT.isValid() && dataSAT.year() >= 1900) {
    caminhoAut = PastaDoMes(PastaCFeVenda, dataSAT);
    caminhoCanc = PastaDoMes(PastaCFeCancelamento, dataSAT);
    ForcaDiretorio(caminhoAut);
    ForcaDiretorio(caminhoCanc);
  }
}

TNotaFiscal::~TNotaFiscal() = default;

void TNotaFiscal::configurarSAT() {
  TVURuSAT& s = *FVURuSat;
  // The activation code and the signature are read from the configuration whenever the component
  // asks, and handed over in the ANSI code page instead of the UTF-8 of toStdString.
  s.OnGetcodigoDeAtivacao = [](AnsiString& c) { c = TextoParaBytesAnsi(CodigoAtivacao.toStdString()); };
  s.OnGetsignAC = [](AnsiString& c) { c = TextoParaBytesAnsi(AssinaturaAC.toStdString()); };
  s.ArqLOG = (PastaLogVuru + QStringLiteral("LogVuru_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
              QStringLiteral(".log"))
                 .toStdString();
  // The MF-e is reached through the integrator's exchange folders; the component
  // takes that model only with its integrator already in place.
  if (Modelo == mfe_Integrador_XML) {
    FIntegrador = std::make_unique<TVURuIntegrador>();
    FIntegrador->SetPastaInput(PastaEntradaMFe.toStdString());
    FIntegrador->SetPastaOutput(PastaSaidaMFe.toStdString());
    FIntegrador->SetTimeout(TimeoutMFe);
    // The component gets a plain pointer while FIntegrador keeps the ownership, so FIntegrador
    // must not be reset or replaced while the component can still use it.
    s.SetIntegrador(FIntegrador.get());
  }
  s.SetModelo(Modelo);
  s.SetNomeDLL(CaminhoDLL.toStdString());
  s.Config().SetEhUTF8(true);
  s.Config().infCFe_versaoDadosEnt = VersaoDadosEnt;
  s.Config().ide_CNPJ = CNPJSoftwareHouse.toStdString();
}

void TNotaFiscal::configurarRede() { FVURuSat->Rede() = Rede; }

// A log line that cannot be written never turns a signed sale into a failure reply.
void TNotaFiscal::Log(const QString& texto, const QString& tag) {
  try {
    GravaLogServerSAT(PastaLog, tag, texto);
  } catch (const std::exception&) {
  }
}

// Checks and fills the whole sale before sending, so a bad field stops it with nothing sent. The
// outer catch serves everything up to and including the sending; the inner one serves the filing
// of the answer.
TJsonSAT TNotaFiscal::autorizarSAT(const TJsonSAT& d) {
  try {
    Log(QStringLiteral("autorizarSAT   ") + Json(d));
    TVURuSAT& s = *FVURuSat;
    s.Config().ide_numeroCaixa = QString::fromStdString(lerValorObrigatorio(d, "NumeroCaixa")).toInt();
    s.Config().ide_tpAmb = Ambiente(d);
    s.Config().emit_CNPJ = Digitos(lerValorObrigatorio(d, "Emit_CNPJ"));
    s.Config().emit_IE = Digitos(lerValorObrigatorio(d, "Emit_InscEst"));
    s.Config().emit_IM = Digitos(lerValor(d, "Emit_InscMun"));
    s.Config().emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    s.Config().emit_indRatISSQN = irSim;
    const std::string regime = lerValorObrigatorio(d, "Emit_RegTrib");
    // Read as a number, so 1, "1" and "01" are the same regime, unlike the CST lists. The text
    // form is kept for the message.
    const int reg = Inteiro(d, "Emit_RegTrib", 0);
    if (reg == 1 || reg == 2)
      s.Config().emit_cRegTrib = RTSimplesNacional;
    else if (reg == 3)
      s.Config().emit_cRegTrib = RTRegimeNormal;
    else
      throw Exception("Regime Tributário não cadastrado [" + regime + "].");

    s.SetInicializado(true);
    s.InicializaCFe();
    // montarRetorno returns this number as serieSAT, so it is fetched while still empty; once
    // known, the extra status query is skipped.
    if (NumeroSerieSAT.isEmpty()) {
      Log(QStringLiteral("autorizarSAT   Obtendo Número Equipamento"));
      s.ConsultarStatusOperacional();
      NumeroSerieSAT = Q(s.Status().NSERIE);
      Log(QStringLiteral("autorizarSAT   Número Equipamento: ") + NumeroSerieSAT);
    }
    VURuCFe::TCFe& c = s.CFe();
    c.InfAdic.infCpl = lerValor(d, "InfAdicCFe");
    c.Dest.CNPJCPF = Digitos(lerValor(d, "Dest_CNPJCPF"));
    c.Dest.xNome = lerValor(d, "Dest_Nome");
    c.Entrega.xLgr = lerValor(d, "Logradouro");
    c.Entrega.nro = lerValor(d, "Numero");
    c.Entrega.xCpl = lerValor(d, "Complemento");
    c.Entrega.xBairro = lerValor(d, "Bairro");
    c.Entrega.xMun = lerValor(d, "Municipio");
    c.Entrega.UF = lerValor(d, "Estado");

    auto produtos = d.find("SecProdutos");
    if (produtos == d.end() || !produtos->is_array()) throw Exception("Não foi encontrado os produtos.");
    for (const auto& p : *produtos) {
      auto* it = c.Det.New();
      // Count is taken after New, so it includes this item and the numbering starts at 1.
      it->nItem = c.Det.Count();
      PreencheItem(*it, p);
    }

    c.Total.vCFeLei12741 = Decimal(d, "vLei12741");
    // The only required total; the others go as zero when missing.
    lerValorObrigatorio(d, "totCFe");
    c.Total.vCFe = Decimal(d, "totCFe");
    c.Total.DescAcrEntr.vDescSubtot = Decimal(d, "DescSubtotal");
    c.Total.DescAcrEntr.vAcresSubtot = Decimal(d, "AcrescSubtotal");
    c.Total.ICMSTot.vICMS = Decimal(d, "totICMS");
    c.Total.ICMSTot.vDesc = Decimal(d, "totDesc");
    c.Total.ICMSTot.vPIS = Decimal(d, "totPIS");
    c.Total.ICMSTot.vCOFINS = Decimal(d, "totCOFINS");
    c.Total.ICMSTot.vPISST = Decimal(d, "totPISST");
    c.Total.ICMSTot.vCOFINSST = Decimal(d, "totCOFINSST");
    c.Total.ICMSTot.vOutro = Decimal(d, "totOutros");

    auto pagtos = d.find("SecFormasPagtos");
    if (pagtos == d.end() || !pagtos->is_array()) throw Exception("Não foi encontrado as formas de pagamento.");
    for (const auto& p : *pagtos) {
      const std::string forma = lerValorObrigatorio(p, "formaPagto");
      const int f = Inteiro(p, "formaPagto", -1);
      // The codes 1 to 10 map to enum values 0 to 9, so 3 becomes value 2. The default of -1 makes
      // an unreadable code fail this same test.
      if (f < 1 || f > 10) throw Exception("Forma de Pagamento não cadastrado [" + forma + "].");
      auto* mp = c.Pagto.New();
      mp->cMP = static_cast<TVURuCodigoMP>(f - 1);
      // Tests for blank as lerValorObrigatorio does, but with a message that names the payment
      // section, since "valor" alone would not tell where the field is.
      if (Trim(lerValor(p, "valor")).empty() || lerValor(p, "valor") == "null")
        throw Exception("Campo Obrigatório com valor em branco [valor - FormaPagto].");
      mp->vMP = Decimal(p, "valor");
      mp->cAdmC = Inteiro(p, "admCartao", 0);
    }

    Log(QStringLiteral("autorizarSAT    ENVIANDO..."));
    // Only the sale's own session is told: a session query the component makes
    // to recover a mismatched reply draws another number, which is not the sale's.
    if (aoNumerarSessao_)
      s.OnGetNumeroSessao = [this, &s](int& n) {
        // Moved into a local first: clearing the handler on the next line can destroy the lambda
        // being run along with its captures, so from then on only `f` and `n` are used. The number
        // goes by reference, so the callback can also change it.
        auto f = std::exchange(aoNumerarSessao_, {});
        s.OnGetNumeroSessao = nullptr;
        f(n);
      };
    // An exception from the call itself still gives a failure reply. Once it returns, the device's
    // answer is in Resposta, and a filing error must not hide it.
    s.EnviarDadosVenda();
    try {
      if (s.Resposta().codigoDeRetorno == 6000 && s.CFeIlegivel()) {
        respostaIlegivel = GuardaRespostaIlegivel(s);
      } else if (s.Resposta().codigoDeRetorno == 6000) {
        // This name is a contract with lerXMLAutorizado, which looks for "CFe" plus the digits of
        // the key plus ".xml" when the sale is cancelled.
        const QString arq = caminhoAut + QStringLiteral("CFe") + Q(c.infCFe.ID) + QStringLiteral(".xml");
        Salva(c.SaveToFile(arq.toStdString()), arq);
      } else {
        // Refusals carry no key: the session tells the copies apart.
        const QString nome = c.infCFe.ID.empty() ? QStringLiteral("_%1").arg(s.Resposta().numeroSessao) : Q(c.infCFe.ID);
        // A refusal in session 123 is kept as "CFe_123_autorizacao.xml" in the log folder, away
        // from the authorised sales.
        const QString arq = PastaLogVuru + QStringLiteral("CFe") + nome + QStringLiteral("_autorizacao.xml");
        Salva(c.SaveToFile(arq.toStdString()), arq);
      }
    } catch (const std::exception& e) {
      erroAposAceite = Q(e.what());
    }
    const TJsonSAT r = montarRetorno(true);
    Log(QStringLiteral("autorizarSAT    JSON RETORNO = ") + Json(r));
    return r;
  } catch (const std::exception& e) {
    mensagemErro = Q(e.what());
    return montarRetorno(false);
  }
}

// Cancels the sale named by ChaveAut. As in autorizarSAT, input errors come before the device call
// and give a failure reply, while a filing error afterwards is added to the device's answer.
TJsonSAT TNotaFiscal::cancelarSAT(const TJsonSAT& d) {
  try {
    Log(QStringLiteral("cancelarSAT   ") + Json(d));
    TVURuSAT& s = *FVURuSat;
    VURuCFeCanc::TCFeCanc& c = s.CFeCanc();
    c.Clear();
    s.Config().ide_tpAmb = Ambiente(d);
    // Digitos removes a "CFe" the caller may have sent and one is put back, so the key has the
    // same form with or without the prefix.
    const std::string chCanc = "CFe" + Digitos(lerValorObrigatorio(d, "ChaveAut"));
    c.infCFe.chCanc = chCanc;
    const std::string quando = lerValorObrigatorio(d, "DataHoraEmissao");
    // The text must match the pattern exactly, as in "05/03/2024 14:30:00"; a date without seconds
    // or in ISO form is refused.
    const QDateTime emissao =
        QDateTime::fromString(QString::fromStdString(quando).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!emissao.isValid()) throw Exception("Data e hora de emissão inválida [" + quando + "].");
    // Kept for lerXMLAutorizado, which uses it to find the month folder of the sale if the
    // cancellation document holds no emission date.
    dataVendaCancelada = emissao.date();
    const TDateTime dh = ParaTDateTime(emissao);
    // The whole days go as the date and the rest as the time: 2.5 is split into 2 and 0.5.
    c.infCFe.SetdEmi(std::floor(dh));
    c.infCFe.SethEmi(dh - std::floor(dh));
    c.ide.CNPJ = CNPJSoftwareHouse.toStdString();
    c.ide.signAC = AssinaturaAC.toStdString();
    c.ide.numeroCaixa = QString::fromStdString(lerValorObrigatorio(d, "NumeroCaixa")).toInt();
    s.SetInicializado(true);
    s.InicializaCFe();
    Log(QStringLiteral("cancelarSAT   CANCELANDO..."));
    // Built after all the fields above are set, as this text is what goes to the device with the
    // key.
    const std::string xml = c.GerarXML(true);
    s.CancelarUltimaVenda(chCanc, xml);
    try {
      // An accepted cancellation goes to the month's folder as "CANC_" plus the key; any other
      // answer goes to the log folder.
      const QString arq = s.Resposta().codigoDeRetorno == 7000
                              ? caminhoCanc + QStringLiteral("CANC_") + Q(chCanc) + QStringLiteral(".xml")
                              : PastaLogVuru + Q(chCanc) + QStringLiteral("_cancelamento.xml");
      Salva(c.SaveToFile(arq.toStdString()), arq);
    } catch (const std::exception& e) {
      erroAposAceite = Q(e.what());
    }
    const TJsonSAT r = montarRetorno(true);
    Log(QStringLiteral("cancelarSAT    JSON RETORNO = ") + Json(r));
    return r;
  } catch (const std::exception& e) {
    mensagemErro = Q(e.what());
    return montarRetorno(false);
  }
}

// Asks the device again for the answer of an earlier session. A signed sale is filed, or its
// unreadable reply kept, and the reply to the caller has the same shape as that of the original
// operation.
TJsonSAT TNotaFiscal::consultarSessaoSAT(const TJsonSAT& d) {
  try {
    Log(QStringLiteral("consultarSessaoSAT   ") + Json(d));
    TVURuSAT& s = *FVURuSat;
    s.CFeCanc().Clear();
    s.Config().ide_tpAmb = Ambiente(d);
    const int sessao = QString::fromStdString(lerValorObrigatorio(d, "numSessao")).toInt();
    s.SetInicializado(true);
    s.InicializaCFe();
    Log(QStringLiteral("consultarSessaoSAT   CONSULTANDO..."));
    s.ConsultarNumeroSessao(sessao);
    if (s.Resposta().codigoDeRetorno == 6000 && s.CFeIlegivel()) respostaIlegivel = GuardaRespostaIlegivel(s);
    // A sale the device signed under that session is archived like one signed
    // now: the station that sent it may have died before it could.
    if (s.Resposta().codigoDeRetorno == 6000 && !s.CFeIlegivel() && !s.CFe().infCFe.ID.empty()) {
      try {
        const TDateTime dEmi = s.CFe().ide.dEmi();
        // Filed under the month of emission: a January sale queried in February goes to January,
        // where a cancellation will look for it. Without a usable date the device's current month
        // serves.
        const QString pasta = dEmi > 1 ? PastaDoMes(PastaCFeVenda, ParaQDate(std::floor(dEmi))) : caminhoAut;
        // The constructor created only the folders of the device's current month, so an older one
        // may not exist yet.
        ForcaDiretorio(pasta);
        const QString arq = pasta + QStringLiteral("CFe") + Q(s.CFe().infCFe.ID) + QStringLiteral(".xml");
        Salva(s.CFe().SaveToFile(arq.toStdString()), arq);
      } catch (const std::exception& e) {
        erroAposAceite = Q(e.what());
      }
    }
    const TJsonSAT r = montarRetorno(true);
    Log(QStringLiteral("consultarSessaoSAT    JSON RETORNO = ") + Json(r));
    return r;
  } catch (const std::exception& e) {
    mensagemErro = Q(e.what());
    return montarRetorno(false);
  }
}

// Returns the bytes of the first candidate that opens: the month of emission, then the device's
// current month. Throws when neither can be read.
std::string TNotaFiscal::lerXMLAutorizado(const std::string& chCanc) {
  const std::string nome = chCanc + ".xml";
  // The sale lies in the folder of the month it was signed in, which is not this
  // month's when it is cancelled just after the turn of the month.
  QDate emissao = dataVendaCancelada;
  // dataVendaCancelada is set in cancelarSAT alone, so for a queried session the folder depends on
  // this date or on caminhoAut.
  const TDateTime dEmi = FVURuSat->CFeCanc().infCFe.dEmi();
  if (dEmi > 1) emissao = ParaQDate(std::floor(dEmi));
  QStringList candidatos;
  if (emissao.isValid()) candidatos << PastaDoMes(PastaCFeVenda, emissao) + Q(nome);
  // Added whatever the date, so the list has an entry for the first() in the message below even
  // when the emission date is invalid.
  candidatos << caminhoAut + Q(nome);
  for (const QString& arq : candidatos) {
    QFile f(arq);
    if (f.open(QIODevice::ReadOnly)) return f.readAll().toStdString();
  }
  throw Exception("Arquivo do CF-e autorizado não encontrado: " + candidatos.first().toStdString());
}

// `sucesso` means that the device call was completed, not that the device accepted: a refusal also
// comes with true and carries its own code and text. With false, the device's fields go as null,
// so the caller still finds the keys.
TJsonSAT TNotaFiscal::montarRetorno(bool sucesso) {
  TVURuSAT& s = *FVURuSat;
  TJsonSAT r;
  r["tipo_fiscal"] = s.Modelo() == mfe_Integrador_XML ? "MFE" : "SAT";
  if (!sucesso) {
    r["numeroSessao"] = nullptr;
    r["codigoDeRetorno"] = nullptr;
    r["Chave"] = nullptr;
    r["mensagem"] = mensagemErro.toStdString();
    r["serieSAT"] = NumeroSerieSAT.toStdString();
    r["XML"] = nullptr;
    return r;
  }
  const TVURuSATResposta& resp = s.Resposta();
  const bool canc = resp.codigoDeRetorno == 7000;
  std::string xmlAut;
  if (canc) {
    try {
      xmlAut = lerXMLAutorizado(s.CFeCanc().infCFe.chCanc);
    } catch (const std::exception& e) {
      // Joined to an earlier filing error instead of replacing it. The cancellation still goes
      // back, with XML_Aut as an empty string.
      erroAposAceite += (erroAposAceite.isEmpty() ? QString() : QStringLiteral("\r\n")) + Q(e.what());
    }
  }
  QString mensagem = TextoResposta(resp);
  // The device's code, key and XML stay whatever failed here, so the caller
  // still records what the device signed or cancelled.
  if (!erroAposAceite.isEmpty()) mensagem += QStringLiteral("\r\n") + erroAposAceite;
  // Signed, but with no document to stand for it: no key and no XML go back,
  // only the order to read it again from the device by its session.
  const bool ilegivel = resp.codigoDeRetorno == 6000 && s.CFeIlegivel();
  if (ilegivel)
    mensagem += QStringLiteral("\r\nCF-e assinado ilegível na resposta da sessão %1 (%2): a ler novamente do SAT.")
                    .arg(resp.numeroSessao)
                    .arg(respostaIlegivel);
  r["numeroSessao"] = resp.numeroSessao;
  r["codigoDeRetorno"] = resp.codigoDeRetorno;
  r["mensagem"] = mensagem.toStdString();
  r["serieSAT"] = NumeroSerieSAT.toStdString();
  // lerNovamente appears in this case alone, so its presence tells the caller to query the session
  // again.
  if (ilegivel) {
    r["lerNovamente"] = true;
    r["XML"] = nullptr;
    r["Chave"] = nullptr;
    return r;
  }
  r["XML"] = canc ? s.CFeCanc().XMLOriginal() : s.CFe().XMLOriginal();
  // Present only for a cancellation, where XML is the cancellation document and XML_Aut the sale
  // it cancels.
  if (canc) r["XML_Aut"] = xmlAut;
  r["Chave"] = canc ? s.CFeCanc().infCFe.ID : s.CFe().infCFe.ID;
  // For codes other than a signed sale or a cancellation, all fields of the device's answer are
  // logged, one to a line; the JSON is not changed.
  if (resp.codigoDeRetorno != 6000 && !canc) {
    const TStringList& l = resp.RetornoLst();
    QString todos;
    for (int i = 0; i < l.Count(); ++i) todos += Q(l[i]) + QLatin1Char('\n');
    Log(todos, QStringLiteral("Comunicador        Retorno Extendido = "));
  }
  return r;
}
