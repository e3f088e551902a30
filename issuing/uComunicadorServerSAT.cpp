/*
 * Carries out the SAT operations of sale, cancellation and query: each class collects its fields,
 * turns them into JSON, passes them to TNotaFiscal::Transmitir and reads the reply into a
 * TRetornoCFe. The caller fills the object through the add methods and then calls transmitir,
 * which rebuilds objJson on each call; clear brings back the defaults. Sale and cancellation also
 * print an extract through the shared TExtratosCFe members. Once the device has signed or
 * cancelled, a print failure is noted in the result and the call still returns true.
 */
#include "uComunicadorServerSAT.h"

#include <QFile>

#include "VURuDinheiro.h"
#include "VURuPosPrinter.h"
#include "VURuSAT.h"
#include "VURuSATExtratoESCPOS.h"
#include "VURuSATExtratoFortes.h"
#include "uConfiguracao.h"
#include "uMenuServicos.h"
#include "uSessao.h"
#include "untConstSAT.h"

namespace {

const char kMsgAppQRCode[] =
    "Consulte o QR Code pelo aplicativo  \"De olho na nota\" disponível na AppStore (Apple) e PlayStore (Android)";

std::string TextoSAT(const QString& s) { return s.toStdString(); }

// Leaves the name out of the request altogether when the text is empty, instead of sending an
// empty value.
void SeDefinido(TJsonSAT& j, const char* nome, const QString& v) {
  if (!v.isEmpty()) j[nome] = TextoSAT(v);
}
// Zero and negative amounts are left out of the request. The test is on the raw value, before the
// conversion to double.
void SePositivo(TJsonSAT& j, const char* nome, Currency v) {
  if (v.raw > 0) j[nome] = DoubleDeCurrency(v);
}

void Credito(TVURuSATExtratoClass& e) {
  e.ImprimeQRCode = true;
  e.MsgAppQRCode = kMsgAppQRCode;
  e.Site = TextoSAT(SessaoAtual.sSiteDevSistema);
  e.Sistema = TextoSAT(SessaoAtual.sInfoDevSistema1);
}

void RoloCaixa(TVURuSATExtratoFortes& e) {
  e.LarguraBobina = 280;
  e.SetMargemSuperior(2);
  e.SetMargemEsquerda(0);
  e.SetMargemDireita(2);
}

// The temporary copy of a signed document beside the program, gone however the
// printing ends.
class ArquivoTemporario {
 public:
  // The write counts only when every byte went out; otherwise it throws. The QFile closes as the
  // constructor ends, so the content is on disk before anyone opens it by Nome.
  ArquivoTemporario(const QString& chave, const std::string& xml)
      : nome_(ConfiguracaoSAT::PastaAplicacao + chave + QStringLiteral(".xml")) {
    QFile f(nome_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(xml.data(), static_cast<qint64>(xml.size())) != static_cast<qint64>(xml.size()))
      throw Exception("Não foi possível gravar o arquivo " + nome_.toStdString());
  }
  ~ArquivoTemporario() { QFile::remove(nome_); }
  std::string Nome() const { return nome_.toStdString(); }

 private:
  QString nome_;
};

// A field that is missing or is not a JSON integer reads as 0, so a code sent as text does not
// raise an error here.
int InteiroResposta(const TJsonSAT& r, const char* nome) {
  auto it = r.find(nome);
  return it != r.end() && it->is_number_integer() ? it->get<int>() : 0;
}
QString TextoResposta(const TJsonSAT& r, const char* nome) { return QString::fromStdString(lerValor(r, nome)); }

void LeRetorno(const TJsonSAT& resp, TRetornoCFe& r) {
  r.numeroSessao = InteiroResposta(resp, "numeroSessao");
  r.codigoRetorno = InteiroResposta(resp, "codigoDeRetorno");
  r.Mensagem = TextoResposta(resp, "mensagem");
  r.Chave = TextoResposta(resp, "Chave");
  r.serieSAT = TextoResposta(resp, "serieSAT");
  const auto ler = resp.find("lerNovamente");
  // Only a JSON true counts; a missing field or another type reads as false.
  r.lerNovamente = ler != resp.end() && ler->is_boolean() && ler->get<bool>();
}

// The signed sale of a reply read into `sat`'s CF-e: its number and emission time.
void LeCFeAssinado(TVURuSAT& sat, const std::string& xml, TRetornoCFe& r) {
  r.XML = QString::fromStdString(xml);
  // The file is named after r.Chave, so LeRetorno must have run before. It lasts until this
  // function returns, which covers the load.
  ArquivoTemporario arq(r.Chave, xml);
  VURuCFe::TCFe& c = sat.CFe();
  c.LoadFromFile(arq.Nome());
  r.numCFe = c.ide.nCFe;
  // Takes the day from the date field and the time from the fraction of the hour field: a date of
  // 45000 and an hour of 0.75 make 45000.75, which is 18:00 on that day.
  const double dh = std::floor(c.ide.dEmi()) + (c.ide.hEmi() - std::floor(c.ide.hEmi()));
  r.DataHoraEmissao = QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dh))),
                                QTime(0, 0).addMSecs(static_cast<int>(std::llround((dh - std::floor(dh)) * 86400000.0))));
}

// Starts each call from a failure, so an exception on the way to the device leaves -1 and an error
// text, not the result of an earlier call.
void Inicia(TRetornoCFe& r) {
  r = TRetornoCFe();
  r.Mensagem = QStringLiteral("Erro desconhecido (Erro na função)");
  r.codigoRetorno = -1;
}

// A print failure after the device signed or cancelled is told beside the
// device's message; the sale is still recorded by the caller.
void AcrescentaErro(TRetornoCFe& r, const char* erro) {
  // The message is extended, not replaced, so the device's own answer stays readable before the
  // print error.
  r.impresso = false;
  r.erroImpressao = QString::fromStdString(erro);
  r.Mensagem += QStringLiteral("\r\nErro ao imprimir o extrato: ") + QString::fromStdString(erro);
}

}  // namespace

TExtratosCFe::TExtratosCFe()
    : FVuruSAT(std::make_unique<TVURuSAT>()),
      FExtrato(std::make_unique<TVURuSATExtratoFortes>()),
      FExtratoPOS(std::make_unique<TVURuSATExtratoESCPOS>()) {}

TExtratosCFe::~TExtratosCFe() {
  // FVuruSAT holds a plain pointer to an extract owned here; cutting the link first keeps it from
  // pointing at a freed object, whatever order the members are destroyed in.
  FVuruSAT->SetExtrato(nullptr);
}

// ---- AutorizarCFe ----

AutorizarCFe::AutorizarCFe() {
  RoloCaixa(*FExtrato);
  FExtrato->MostraPreview = false;
  FExtrato->MostraSetup = false;
  Credito(*FExtrato);
  FExtratoPOS->MostraPreview = false;
  FExtratoPOS->MostraSetup = false;
  Credito(*FExtratoPOS);
  // Without the main services the extract simply gets no printer here.
  if (TServicosMenu* s = ServicosPrincipais()) FExtratoPOS->SetPosPrinter(s->VURuPosPrinter1.get());
  clear();
  // Runs last and switches the report extract's preview on again, overriding the false set above.
  PrepararImpressao();
}

bool AutorizarCFe::addGeral(int numCaixa, const QString& amb, const QString& infAdic) {
  numeroCaixa = numCaixa;
  ambiente = amb;
  infAdicCFe = infAdic;
  return true;
}
bool AutorizarCFe::addDestinatario(const QString& cpfCnpj, const QString& nome) {
  dest_CNPJCPF = cpfCnpj;
  dest_Nome = nome;
  return true;
}
bool AutorizarCFe::addEmitente(const QString& cpfCnpj, const QString& ie, const QString& im, int regimeTrib) {
  emit_CNPJ = cpfCnpj;
  emit_InscEst = ie;
  emit_InscMun = im;
  emit_RegTrib = regimeTrib;
  return true;
}
bool AutorizarCFe::addTotais(Currency desc, Currency acresc, Currency lei, Currency total) {
  descSubtotal = desc;
  acrescSubtotal = acresc;
  vLei12741 = lei;
  totalVenda = total;
  return true;
}
bool AutorizarCFe::addLocalEntrega(const QString& lgr, const QString& nro, const QString& cpl, const QString& bai,
                                   const QString& mun, const QString& uf) {
  // The address goes in whole or not at all. The complement is optional, yet it is dropped with
  // the rest, and an incomplete address also erases one given earlier.
  const bool completo = !lgr.trimmed().isEmpty() && !nro.trimmed().isEmpty() && !bai.trimmed().isEmpty() &&
                        !mun.trimmed().isEmpty() && !uf.trimmed().isEmpty();
  logradouro = completo ? lgr : QString();
  numero = completo ? nro : QString();
  complemento = completo ? cpl : QString();
  bairro = completo ? bai : QString();
  municipio = completo ? mun : QString();
  estado = completo ? uf : QString();
  return true;
}
bool AutorizarCFe::addProduto(const TProdutoCFe& p) {
  // Items and payments pile up until clear, so an object used for a second sale must be cleared
  // first or it sends the first sale's lines again.
  aProdutos.push_back(p);
  return true;
}
bool AutorizarCFe::addFormasPagto(int forma, Currency valor, int adm) {
  aPagto.push_back({forma, valor, adm});
  return true;
}

// The defaults are environment "H" and tax regime 1; a caller that skips addGeral or addEmitente
// sends these.
void AutorizarCFe::clear() {
  numeroCaixa = 0;
  ambiente = QStringLiteral("H");
  emit_RegTrib = 1;
  infAdicCFe = emit_CNPJ = emit_InscMun = emit_InscEst = QString();
  dest_CNPJCPF = dest_Nome = logradouro = numero = complemento = bairro = municipio = estado = QString();
  descSubtotal = acrescSubtotal = vLei12741 = totalVenda = Currency();
  aProdutos.clear();
  aPagto.clear();
}

// Fields assigned directly are always in the request, even when empty or zero; those going through
// SeDefinido or SePositivo appear only when they have something to say. A sale without a discount,
// for instance, has no DescSubtotal at all.
void AutorizarCFe::gerarJson() {
  TJsonSAT j;
  j["NumeroCaixa"] = numeroCaixa;
  j["Ambiente"] = TextoSAT(ambiente);
  SeDefinido(j, "InfAdicCFe", infAdicCFe);
  SeDefinido(j, "Dest_CNPJCPF", dest_CNPJCPF);
  SeDefinido(j, "Dest_Nome", dest_Nome);
  j["Emit_CNPJ"] = TextoSAT(emit_CNPJ);
  SeDefinido(j, "Emit_InscMun", emit_InscMun);
  j["Emit_InscEst"] = TextoSAT(emit_InscEst);
  j["Emit_RegTrib"] = emit_RegTrib;
  SeDefinido(j, "Logradouro", logradouro);
  SeDefinido(j, "Numero", numero);
  SeDefinido(j, "Complemento", complemento);
  SeDefinido(j, "Bairro", bairro);
  SeDefinido(j, "Municipio", municipio);
  SeDefinido(j, "Estado", estado);
  SePositivo(j, "DescSubtotal", descSubtotal);
  SePositivo(j, "AcrescSubtotal", acrescSubtotal);
  SePositivo(j, "vLei12741", vLei12741);
  // Sent even when it is zero, unlike the discount, surcharge and tax amounts above.
  j["totCFe"] = DoubleDeCurrency(totalVenda);
  TJsonSAT produtos = TJsonSAT::array();
  // Items keep the order in which addProduto received them.
  for (const TProdutoCFe& p : aProdutos) {
    TJsonSAT o;
    o["Prod_Codigo"] = TextoSAT(p.codigo);
    SeDefinido(o, "Prod_EAN", p.EAN);
    o["Prod_Descricao"] = TextoSAT(p.descricao);
    o["Prod_NCM"] = TextoSAT(p.NCM);
    o["Prod_CEST"] = TextoSAT(p.CEST);
    o["Prod_CFOP"] = TextoSAT(p.CFOP);
    o["Prod_Unidade"] = TextoSAT(p.unidade);
    o["Prod_Quantidade"] = DoubleDeCurrency(p.quantidade);
    o["Prod_Unitario"] = DoubleDeCurrency(p.unitario);
    o["Prod_ArredTrunc"] = TextoSAT(p.arredTrunc);
    SePositivo(o, "Prod_Descto", p.descto);
    SePositivo(o, "Prod_Outros", p.outros);
    SePositivo(o, "Prod_Trib12741", p.vTrib12741);
    SeDefinido(o, "Prod_InfAdic", p.infAdic);
    o["ICMS_Origem"] = TextoSAT(p.ICMS_Origem);
    o["ICMS_CSTCSOSN"] = TextoSAT(p.ICMS_CSTCSOSN);
    // An exempt item with rate and amount 0 carries neither field, only its origin and tax code.
    SePositivo(o, "ICMS_Perc", p.ICMS_Perc);
    SePositivo(o, "ICMS_Valor", p.ICMS_Valor);
    o["PIS_CST"] = TextoSAT(p.PIS_CST);
    SePositivo(o, "PIS_vBC", p.PIS_vBC);
    SePositivo(o, "PIS_Perc", p.PIS_Perc);
    SePositivo(o, "PIS_Valor", p.PIS_Valor);
    SePositivo(o, "PIS_qBC", p.PIS_qBC);
    SePositivo(o, "PIS_vAliqProd", p.PIS_vAliqProd);
    SePositivo(o, "PISST_vBC", p.PISST_vBC);
    SePositivo(o, "PISST_Perc", p.PISST_Perc);
    SePositivo(o, "PISST_Valor", p.PISST_Valor);
    SePositivo(o, "PISST_qBC", p.PISST_qBC);
    SePositivo(o, "PISST_vAliqProd", p.PISST_vAliqProd);
    o["COFINS_CST"] = TextoSAT(p.COFINS_CST);
    SePositivo(o, "COFINS_vBC", p.COFINS_vBC);
    SePositivo(o, "COFINS_Perc", p.COFINS_Perc);
    SePositivo(o, "COFINS_Valor", p.COFINS_Valor);
    SePositivo(o, "COFINS_qBC", p.COFINS_qBC);
    SePositivo(o, "COFINS_vBCProd", p.COFINS_vBCProd);
    SePositivo(o, "COFINS_vAliqProd", p.COFINS_vAliqProd);
    SePositivo(o, "COFINSST_vBC", p.COFINSST_vBC);
    SePositivo(o, "COFINSST_Perc", p.COFINSST_Perc);
    SePositivo(o, "COFINSST_Valor", p.COFINSST_Valor);
    SePositivo(o, "COFINSST_qBC", p.COFINSST_qBC);
    SePositivo(o, "COFINSST_vAliqProd", p.COFINSST_vAliqProd);
    o["codigo_anp"] = TextoSAT(p.codigo_anp);
    produtos.push_back(std::move(o));
  }
  j["SecProdutos"] = std::move(produtos);
  TJsonSAT pagtos = TJsonSAT::array();
  for (const TPagamentoCFe& p : aPagto) {
    TJsonSAT o;
    o["formaPagto"] = p.formaPagto;
    o["valor"] = DoubleDeCurrency(p.valor);
    o["admCartao"] = p.admCartao;
    pagtos.push_back(std::move(o));
  }
  j["SecFormasPagtos"] = std::move(pagtos);
  // Replaces the whole object, so nothing of an earlier request remains in it.
  objJson = std::move(j);
}

// Called from the constructor and again before each print, so a printer changed in the settings
// meanwhile is picked up.
void AutorizarCFe::PrepararImpressao() {
  FVuruSAT->SetExtrato(FExtrato.get());
  RoloCaixa(*FExtrato);
  FExtrato->MostraPreview = true;
  FExtrato->MostraSetup = false;
  Credito(*FExtrato);
  // CXMODOIMPCAIXA is read and yet the sale's receipt is always the report form.
  LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0);
  FExtrato->Impressora = TextoSAT(LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString()));
}

bool AutorizarCFe::transmitir(TRetornoCFe& r) {
  Inicia(r);
  gerarJson();
  // The session-number callback is passed for the sale only; cancellation and query go without it.
  const TJsonSAT resp = TNotaFiscal::Transmitir(opAutorizar, objJson, OnGetNumeroSessao);
  LeRetorno(resp, r);
  r.tipo_fiscal = TextoResposta(resp, "tipo_fiscal");
  // On this exit r holds the code, message, key and tipo_fiscal, but no XML, number or emission
  // time. A reply asking to be read again counts as not authorised even with code 6000.
  if (lerValor(resp, "codigoDeRetorno") != "6000" || r.lerNovamente) return false;
  const std::string xml = lerValor(resp, "XML");
  // Kept before anything can fail below, so the caller has the signed document even when the
  // temporary file cannot be written.
  r.XML = QString::fromStdString(xml);
  // The sale is signed from here on. Whatever throws, reading the document included, is reported
  // as a print failure and the result stays true.
  try {
    LeCFeAssinado(*FVuruSAT, xml, r);
    PrepararImpressao();
    FVuruSAT->ImprimirExtrato();
  } catch (const std::exception& e) {
    AcrescentaErro(r, e.what());
  }
  return true;
}

// ---- CancelarCFe ----

CancelarCFe::CancelarCFe() {
  FExtrato->MostraPreview = true;
  FExtrato->MostraSetup = true;
  FExtrato->LarguraBobina = 290;
  FExtrato->SetMargemSuperior(0);
  FExtrato->SetMargemEsquerda(0);
  FExtrato->SetMargemDireita(0);
  FExtratoPOS->MostraPreview = true;
  FExtratoPOS->MostraSetup = true;
  if (TServicosMenu* s = ServicosPrincipais()) FExtratoPOS->SetPosPrinter(s->VURuPosPrinter1.get());
  clear();
  // With CXMODOIMPCAIXA at 1 this throws when the receipt printer does not start, so the
  // constructor can fail for that reason.
  PrepararImpressao();
}

bool CancelarCFe::addGeral(int numCaixa, const QString& amb, const QString& cnpj, const QDateTime& emissao,
                           const QString& chave, const QString& dest) {
  numeroCaixa = numCaixa;
  ambiente = amb;
  emit_CNPJ = cnpj;
  DataHoraEmissao = emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  ChaveAut = chave;
  // An empty recipient keeps the one already set instead of erasing it.
  if (!dest.isEmpty()) dest_CNPJCPF = dest;
  return true;
}

void CancelarCFe::clear() {
  ambiente = QStringLiteral("H");
  numeroCaixa = 0;
  // The emission time is kept as text in the form the request carries; until addGeral gives the
  // sale's own time, it is the current one.
  DataHoraEmissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  emit_CNPJ = ChaveAut = dest_CNPJCPF = QString();
}

// Unlike the sale's request, this one carries every field, the recipient too when it is empty.
void CancelarCFe::gerarJson() {
  TJsonSAT j;
  j["Ambiente"] = TextoSAT(ambiente);
  j["NumeroCaixa"] = numeroCaixa;
  j["Emit_CNPJ"] = TextoSAT(emit_CNPJ);
  j["DataHoraEmissao"] = TextoSAT(DataHoraEmissao);
  j["ChaveAut"] = TextoSAT(ChaveAut);
  j["Dest_CNPJCPF"] = TextoSAT(dest_CNPJCPF);
  objJson = std::move(j);
}

void CancelarCFe::PrepararImpressao() {
  // Setting 1 prints on the receipt printer, which must start or the call throws; any other value
  // uses the report extract without preview.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1) {
    FVuruSAT->SetExtrato(FExtratoPOS.get());
    TServicosMenu* s = ServicosPrincipais();
    if (!s || !s->ConfiguraImpressoraPOS(QStringLiteral("CAIXA")))
      throw Exception(
          "Não foi possível iniciar a impressora! Verifique as configurações, se a impressora está ligada e "
          "devidaemente conectada.");
    FExtratoPOS->SetPosPrinter(s->VURuPosPrinter1.get());
    FExtratoPOS->ImprimeQRCode = true;
    FExtratoPOS->ImprimeEmUmaLinha = true;
    // Leaves here so that the report extract set up below does not take the place of the receipt
    // printer's.
    return;
  }
  FVuruSAT->SetExtrato(FExtrato.get());
  RoloCaixa(*FExtrato);
  FExtrato->MostraPreview = false;
  FExtrato->MostraSetup = false;
  Credito(*FExtrato);
  FExtrato->Impressora = TextoSAT(LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString()));
}

bool CancelarCFe::transmitir(TRetornoCFe& r) {
  Inicia(r);
  gerarJson();
  const TJsonSAT resp = TNotaFiscal::Transmitir(opCancelar, objJson);
  LeRetorno(resp, r);
  // Without code 7000 nothing is printed, and the device's code and message are already in r.
  if (lerValor(resp, "codigoDeRetorno") != "7000") return false;
  try {
    // The extract needs two documents: the cancellation, read through a temporary file, and the
    // sale it cancels, taken as text from XML_Aut. The file must outlive the load below.
    ArquivoTemporario arq(r.Chave, lerValor(resp, "XML"));
    FVuruSAT->CFe().SetXMLString(lerValor(resp, "XML_Aut"));
    FVuruSAT->CFeCanc().LoadFromFile(arq.Nome());
    FExtrato->Impressora = TextoSAT(LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString()));
    // Inside the try because a printer that does not start throws here, and the cancellation
    // already stands.
    PrepararImpressao();
    FVuruSAT->ImprimirExtratoCancelamento();
  } catch (const std::exception& e) {
    AcrescentaErro(r, e.what());
  }
  return true;
}

// ---- ConsultarCFe ----

ConsultarCFe::ConsultarCFe() { clear(); }

bool ConsultarCFe::addGeral(const QString& amb, int sessao) {
  ambiente = amb;
  numSessao = sessao;
  return true;
}

void ConsultarCFe::clear() {
  ambiente = QStringLiteral("H");
  numSessao = 0;
}

void ConsultarCFe::gerarJson() {
  TJsonSAT j;
  j["Ambiente"] = TextoSAT(ambiente);
  j["numSessao"] = numSessao;
  objJson = std::move(j);
}

// Returns true whatever the device answered, so the caller must look at codigoRetorno and
// lerNovamente to know whether a sale was found.
bool ConsultarCFe::transmitir(TRetornoCFe& r) {
  Inicia(r);
  gerarJson();
  const TJsonSAT resp = TNotaFiscal::Transmitir(opConsultar, objJson);
  LeRetorno(resp, r);
  r.tipo_fiscal = TextoResposta(resp, "tipo_fiscal");
  if (r.codigoRetorno == 6000 && !r.lerNovamente) {
    // Nothing is printed here, so a local component is enough to read the document. There is no
    // catch either: a document that cannot be read raises its exception to the caller.
    TVURuSAT sat;
    LeCFeAssinado(sat, lerValor(resp, "XML"), r);
  }
  return true;
}
