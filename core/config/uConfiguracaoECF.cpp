/*
 * Runs the fiscal printer for the settings window and turns its answers into text. The values go
 * from settings keys into TParametrosECFConfiguracao, then to TTesteECFConfiguracao::Ativa, which
 * puts port, model, serial line and options on the component before activating it. ProblemaECF
 * wraps that path into a try-out that returns a message or nothing. The readings and reports act
 * on the same ecf_, so they expect Ativa to have succeeded. The process shares two pieces of
 * state: the factory that makes the component and the map of emulated printers by memory file.
 */
#include "uConfiguracaoECF.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "VURuECFVirtual.h"
#include "uCaminhos.h"

#include "VURuDevice.h"
#include "VURuECFDadosRZ.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "uChaveEAD.h"

namespace {

// Held in a function so that it exists at its first use, whatever the order in which other static
// objects are built. It starts empty, which the constructor below takes as the plain component.
TFabricaECFConfiguracao& Fabrica() {
  static TFabricaECFConfiguracao f;
  return f;
}

std::string Std(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Ansi(const AnsiString& s) { return Q(BytesAnsiParaTexto(s)); }
QString Dinheiro(double v) { return Q(FormatFloat("###,##0.00", v, FormatoBrasileiro())); }
QString Taxa(double v) { return Q(FormatFloat("0.00", v, FormatoBrasileiro())); }
QString Data(TDateTime d) { return Q(DateToStr(d)); }
// Both dates of a porData range must be valid: an unset QDate hands 0, 0, 0 to EncodeDate.
TDateTime DataECF(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

}  // namespace

TFabricaECFConfiguracao DefineFabricaECFConfiguracao(TFabricaECFConfiguracao fabrica) {
  // The old factory is moved out and its place overwritten at once, so a caller can install its
  // own and later pass the returned one back. An empty function restores the plain component.
  TFabricaECFConfiguracao anterior = std::move(Fabrica());
  Fabrica() = std::move(fabrica);
  return anterior;
}

// The bytes 65, 10, 195 come out as "A#10#195". Byte 127 and a literal "#" pass unchanged, so the
// text is for reading and cannot be turned back into the bytes.
QString TextoVisivel(const std::string& bytes) {
  QString r;
  r.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) {
    // Plain char may be signed; without the cast a byte such as 195 would be -61 and print as
    // "#-61".
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b >= 128)
      r += QLatin1Char('#') + QString::number(b);
    else
      r += QLatin1Char(static_cast<char>(b));
  }
  return r;
}

// The position in the list is the enumerator's ordinal, so the two must keep one order: 2 gives
// "Livre", 7 gives "Requer Z". An ordinal outside 0 to 9 reads as "Desconhecido"; a state added to
// the enumeration needs a text here and a higher limit.
QString TextoEstadoECF(TVURuECFEstado estado) {
  static const char* const textos[] = {"Não Inicializada", "Desconhecido", "Livre",    "Venda",    "Pagamento",
                                       "Relatório",        "Bloqueada",    "Requer Z", "Requer X", "Nao Fiscal"};
  const int i = static_cast<int>(estado);
  return i >= 0 && i < 10 ? QString::fromUtf8(textos[i]) : QStringLiteral("Desconhecido");
}

// Each element is one line of the memo, with empty strings between sections. The tables add a
// group of lines per entry, so an empty table leaves just its heading and any totals.
QStringList LinhasDadosRZ(const TVURuECFDadosRZ& z, const std::string& bruto) {
  QStringList m;
  m << QStringLiteral("Data Impressora    : ") + Data(z.DataDaImpressora)
    << QStringLiteral("Numero Série       : ") + Ansi(z.NumeroDeSerie)
    << QStringLiteral("Numero Série MFD   : ") + Ansi(z.NumeroDeSerieMFD)
    << QStringLiteral("Numero ECF         : ") + Ansi(z.NumeroDoECF)
    << QStringLiteral("Numero Loja        : ") + Ansi(z.NumeroDaLoja)
    << QStringLiteral("Numero COO Inicial : ") + Ansi(z.NumeroCOOInicial);
  m << QStringLiteral("{ REDUÇÃO Z }") << QStringLiteral("Data Movimento  : ") + Data(z.GetDataDoMovimento())
    << QString();
  m << QStringLiteral("{ CONTADORES }");
  // The first pair fixes the element type of the whole list and the bare braces after it are
  // converted to that type, so the first must keep its std::pair.
  for (auto [rotulo, valor] : {std::pair{"COO  : ", z.COO}, {"GNF  : ", z.GNF}, {"CRO  : ", z.CRO}, {"CRZ  : ", z.CRZ},
                               {"CCF  : ", z.CCF}, {"CFD  : ", z.CFD}, {"CDC  : ", z.CDC}, {"GRG  : ", z.GRG},
                               {"GNFC : ", z.GNFC}, {"CFC  : ", z.CFC}, {"NCN  : ", z.NCN}, {"CCDC : ", z.CCDC}})
    m << QString::fromUtf8(rotulo) + QString::number(valor);
  m << QString();
  m << QStringLiteral("{ TOTALIZADORES }");
  for (auto [rotulo, valor] :
       {std::pair{"Grande Total      : ", z.ValorGrandeTotal}, {"VendaBruta        : ", z.ValorVendaBruta},
        {"CancelamentoICMS  : ", z.CancelamentoICMS}, {"DescontoICMS      : ", z.DescontoICMS},
        {"CancelamentoISSQN : ", z.CancelamentoISSQN}, {"DescontoISSQN     : ", z.DescontoISSQN},
        {"CancelamentoOPNF  : ", z.CancelamentoOPNF}, {"DescontoOPNF      : ", z.DescontoOPNF},
        {"VendaLiquida      : ", z.VendaLiquida}, {"AcrescimoICMS     : ", z.AcrescimoICMS},
        {"AcrescimoISSQN    : ", z.AcrescimoISSQN}, {"AcrescimoOPNF     : ", z.AcrescimoOPNF}})
    m << QString::fromUtf8(rotulo) + Dinheiro(valor);
  m << QString();
  auto aliquotas = [&](const TVURuECFAliquotas& l) {
    for (int i = 0; i < l.Count(); ++i) {
      const TVURuECFAliquota& a = *l[i];
      m << QStringLiteral("Indice    : ") + Q(a.Indice) << QStringLiteral("Tipo      : ") + QChar::fromLatin1(a.GetTipo())
        << QStringLiteral("Aliquota  : ") + Taxa(a.Aliquota) << QStringLiteral("Total     : ") + Dinheiro(a.Total);
    }
  };
  m << QStringLiteral("{ ICMS }");
  aliquotas(z.ICMS());
  m << QStringLiteral("TotalICMS         : ") + Dinheiro(z.TotalICMS)
    << QStringLiteral("SubstituicaoTributariaICMS: ") + Dinheiro(z.SubstituicaoTributariaICMS)
    << QStringLiteral("IsentoICMS                : ") + Dinheiro(z.IsentoICMS)
    << QStringLiteral("NaoTributadoICMS          : ") + Dinheiro(z.NaoTributadoICMS) << QString();
  m << QStringLiteral("{ ISSQN }");
  aliquotas(z.ISSQN());
  m << QStringLiteral("TotalISSQN        : ") + Dinheiro(z.TotalISSQN)
    << QStringLiteral("SubstituicaoTributariaISSQN: ") + Dinheiro(z.SubstituicaoTributariaISSQN)
    << QStringLiteral("IsentoISSQN                : ") + Dinheiro(z.IsentoISSQN)
    << QStringLiteral("NaoTributadoISSQN          : ") + Dinheiro(z.NaoTributadoISSQN) << QString();
  m << QStringLiteral("{ TOTALIZADORES NÃO FISCAIS }");
  for (int i = 0; i < z.TotalizadoresNaoFiscais().Count(); ++i) {
    const TVURuECFComprovanteNaoFiscal& c = *z.TotalizadoresNaoFiscais()[i];
    m << QStringLiteral("Indice     : ") + Q(c.Indice) << QStringLiteral("Descrição  : ") + Q(c.Descricao)
      << QStringLiteral("Forma Pagto: ") + Q(c.FormaPagamento) << QStringLiteral("Total      : ") + Dinheiro(c.Total);
  }
  m << QStringLiteral("TotalOperacaoNaoFiscal : ") + Dinheiro(z.TotalOperacaoNaoFiscal) << QString();
  m << QStringLiteral("{ RELATÓRIO GERENCIAL }");
  for (int i = 0; i < z.RelatorioGerencial().Count(); ++i) {
    const TVURuECFRelatorioGerencial& r = *z.RelatorioGerencial()[i];
    m << QStringLiteral("Indice     : ") + Q(r.Indice) << QStringLiteral("Descrição  : ") + Q(r.Descricao);
  }
  m << QString();
  m << QStringLiteral("{ MEIOS DE PAGAMENTO }");
  for (int i = 0; i < z.MeiosDePagamento().Count(); ++i) {
    const TVURuECFFormaPagamento& f = *z.MeiosDePagamento()[i];
    m << QStringLiteral("Indice     : ") + Q(f.Indice) << QStringLiteral("Descrição  : ") + Q(f.Descricao)
      << QStringLiteral("Total      : ") + Dinheiro(f.Total);
  }
  m << QStringLiteral("Total Troco : ") + Dinheiro(z.TotalTroco);
  m << QStringLiteral("********  Retorno sem tratamento INICIO  ********") << Ansi(bruto)
    << QStringLiteral("********  Retorno sem tratamento FIM  ********");
  return m;
}

// ---- The page's component ----

TTesteECFConfiguracao::TTesteECFConfiguracao() {
  // The first call gives the stored factory, the second runs it. A factory has to return a
  // component, since the statement after this one writes to it.
  ecf_ = Fabrica() ? Fabrica()() : std::make_unique<TVURuECF>();
  // The PAF files of the fiscal menu are signed with the developer's key, read
  // from the file the settings name at each signing.
  ecf_->OnPAFGetKeyRSA = [](AnsiString& chave) { LeChaveEADConfigurada(chave); };
}

TTesteECFConfiguracao::~TTesteECFConfiguracao() {
  // A destructor is noexcept by default, so an error of Desativar() let out of here would end the
  // program.
  try {
    ecf_->Desativar();
  } catch (const std::exception&) {
    // The window goes whatever the printer says.
  }
}

void LigaECFVirtualPadrao(TVURuECF& ecf) {
  if (ecf.GetECFVirtual()) return;
  // One per memory file, kept for the whole process (never freed): the
  // components it is handed to may outlive any one window. Looked up by the
  // file, so a program folder set again takes the memory beside it, not the
  // one beside the first.
  static std::mutex trava;
  static std::map<std::string, TVURuECFVirtual*> porArquivo;
  const std::string arquivo = CaminhoPrograma(QStringLiteral("ECF\\ECFVirtual.ini")).toStdString();
  // The lock covers lookup and creation together, so two threads asking for the same file get one
  // emulated printer and not two on one memory.
  std::lock_guard<std::mutex> g(trava);
  // A reference into the map: on first use the entry is null, and it is set only after the printer
  // is complete. Should a step before release() throw, the entry stays null and the next call
  // tries again.
  TVURuECFVirtual*& v = porArquivo[arquivo];
  if (!v) {
    CriaPastaPrograma(QStringLiteral("ECF"));
    auto novo = std::make_unique<TVURuECFVirtual>();
    novo->SetNomeArqINI(arquivo);
    v = novo.release();
  }
  ecf.SetECFVirtual(v);
}

void AplicaLinhaSerialECF(TVURuDevice& dev, const TLinhaSerialConfig& c) {
  bool ok = false;
  // A text such as "abc" or an empty one clears ok, and the model's value then stands. With baud
  // "19200", data bits "8", parity 2 and the other two at 0, only speed and parity are changed.
  const int baud = c.baud.trimmed().toInt(&ok);
  if (ok && baud > 0 && baud != 9600) dev.SetBaud(baud);
  const int dados = c.dataBits.trimmed().toInt(&ok);
  if (ok && dados > 0 && dados != 8) dev.SetData(dados);
  // The list position is cast straight to the enumerator, so lists and enumerations must share one
  // order; 0 and positions past the last enumerator change nothing.
  if (c.paridade > 0 && c.paridade <= pSpace) dev.SetParity(static_cast<TVURuSerialParity>(c.paridade));
  if (c.stopBits > 0 && c.stopBits <= s2) dev.SetStop(static_cast<TVURuSerialStop>(c.stopBits));
  if (c.handShake > 0 && c.handShake <= hsDTR_DSR) dev.SetHandShake(static_cast<TVURuHandShake>(c.handShake));
}

QString LinhaSerialECFTexto(int modeloOrdinal, const TLinhaSerialConfig& c) {
  static const char* const kParidade[] = {"None", "Odd", "Even", "Mark", "Space"};
  static const char* const kStop[] = {"1", "1,5", "2"};
  static const char* const kHandShake[] = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
  // The model's line as its row gives it, then the station's settings over
  // it, on a port never opened: no driver is built to read it.
  TVURuDevice d;
  // An ordinal with no registered model, or a model without a line, leaves the device's own
  // starting values under the station's settings.
  const TVURuECFRegistroModelo* modelo = ModeloRegistradoECF(ModeloECFDeOrdinal(modeloOrdinal));
  if (modelo && modelo->Linha) AplicaLinhaSerialModelo(d, modelo->Linha->Linha);
  AplicaLinhaSerialECF(d, c);
  const auto nome = [](const char* const* nomes, int n, int i) {
    return QString::fromUtf8(i >= 0 && i < n ? nomes[i] : "?");
  };
  return QStringLiteral("%1, %2, %3, %4, %5")
      .arg(d.GetBaud())
      .arg(d.GetData())
      .arg(nome(kParidade, 5, d.GetParity()), nome(kStop, 3, d.GetStop()), nome(kHandShake, 4, d.GetHandShake()));
}

// The order matters: the port first, because the search needs it; then the model, whose line must
// be in place before AplicaLinhaSerialECF overrides parts of it; then the options; Ativar() last.
// A search without result returns before the serial line or an option is applied.
bool TTesteECFConfiguracao::Ativa(const TParametrosECFConfiguracao& p) {
  TVURuECF& e = *ecf_;
  e.SetPorta(Std(p.porta));
  if (p.modelo == 0) {
    if (!e.AcharECF(true, false, 3)) return false;
  } else {
    if (ModeloECFDeOrdinal(p.modelo) == ecfECFVirtual) LigaECFVirtualPadrao(e);
    e.SetModelo(ModeloECFDeOrdinal(p.modelo));
  }
  AplicaLinhaSerialECF(*e.Device(), p.Linha());
  e.SetReTentar(p.reTentar);
  e.SetBloqueiaMouseTeclado(p.bloqueiaMouseTeclado);
  e.SetExibeMensagem(p.exibeMsg);
  e.SetArredondaPorQtd(p.arredondaPorQtd);
  e.SetArredondaItemMFD(p.arredondaItemMFD);
  e.SetTimeOut(p.timeOut);
  e.SetIntervaloAposComando(p.intervaloAposComando);
  e.SetMaxLinhasBuffer(p.linhasBuffer);
  e.SetPaginaDeCodigo(static_cast<std::uint16_t>(p.paginaCodigo));
  e.SetMsgTrabalhando(Std(p.msgTrabalhando));
  e.SetMsgAguarde(Std(p.msgAguarde));
  e.Ativar();
  return true;
}

void TTesteECFConfiguracao::Desativa() { ecf_->Desativar(); }

QString TTesteECFConfiguracao::EstadoTexto(bool& falhou) {
  falhou = false;
  try {
    return TextoEstadoECF(ecf_->GetEstado());
  } catch (const std::exception&) {
    falhou = true;
    return QStringLiteral("Falha ao ler");
  }
}

QStringList TTesteECFConfiguracao::DadosRZ(bool ultima) {
  // The raw answer is requested before DadosReducaoZClass() is read, so that the parsed fields and
  // the raw text listed together belong to the same request.
  const std::string bruto = ultima ? ecf_->GetDadosUltimaReducaoZ() : ecf_->GetDadosReducaoZ();
  return LinhasDadosRZ(ecf_->DadosReducaoZClass(), bruto);
}

void TTesteECFConfiguracao::ReducaoZ() { ecf_->ReducaoZ(0); }

void TTesteECFConfiguracao::LX() { ecf_->PafMF_LX_Impressao(); }

void TTesteECFConfiguracao::LMFC(const TIntervaloECF& i, const QString& arquivo, bool cotepe) {
  TVURuECF& e = *ecf_;
  const std::string a = Std(arquivo);
  // An empty name means print, and cotepe is then ignored. In each branch porData picks between
  // two overloads, one on dates and one on CRZ counters, so the fields of the other kind are not
  // read.
  if (arquivo.isEmpty()) {
    i.porData ? e.PafMF_LMFC_Impressao(DataECF(i.dataInicial), DataECF(i.dataFinal))
              : e.PafMF_LMFC_Impressao(i.crzInicial, i.crzFinal);
  } else if (cotepe) {
    i.porData ? e.PafMF_LMFC_Cotepe1704(DataECF(i.dataInicial), DataECF(i.dataFinal), a)
              : e.PafMF_LMFC_Cotepe1704(i.crzInicial, i.crzFinal, a);
  } else {
    i.porData ? e.PafMF_LMFC_Espelho(DataECF(i.dataInicial), DataECF(i.dataFinal), a)
              : e.PafMF_LMFC_Espelho(i.crzInicial, i.crzFinal, a);
  }
}

void TTesteECFConfiguracao::LMFS(const TIntervaloECF& i, const QString& arquivo) {
  TVURuECF& e = *ecf_;
  const std::string a = Std(arquivo);
  if (arquivo.isEmpty()) {
    i.porData ? e.PafMF_LMFS_Impressao(DataECF(i.dataInicial), DataECF(i.dataFinal))
              : e.PafMF_LMFS_Impressao(i.crzInicial, i.crzFinal);
  } else {
    i.porData ? e.PafMF_LMFS_Espelho(DataECF(i.dataInicial), DataECF(i.dataFinal), a)
              : e.PafMF_LMFS_Espelho(i.crzInicial, i.crzFinal, a);
  }
}

void TTesteECFConfiguracao::ArqMF(const QString& arquivo) { ecf_->PafMF_ArqMF_Binario(Std(arquivo), true); }

TParametrosECFConfiguracao ParametrosECFDeChaves(const std::function<QVariant(const char*)>& valor) {
  TParametrosECFConfiguracao p;
  // An empty QVariant from the reader becomes an empty text, 0 or false in these three helpers.
  // For CBECFMODELO that 0 means searching for the printer.
  auto texto = [&](const char* k) { return valor(k).toString().trimmed(); };
  auto inteiro = [&](const char* k) { return valor(k).toInt(); };
  auto logico = [&](const char* k) { return valor(k).toBool(); };
  p.porta = texto("CBECFPORTA");
  p.baud = texto("CBECFBAUD");
  p.dataBits = texto("CBECFDATABITS");
  p.paridade = inteiro("CBECFPARITY");
  p.stopBits = inteiro("CBECFSTOPBITS");
  p.handShake = inteiro("CBECFHANDSHAKING");
  p.modelo = inteiro("CBECFMODELO");
  p.reTentar = logico("CKECFTENTARNOVAMENTE");
  p.bloqueiaMouseTeclado = logico("CKECFBLOQUEIAMOUSETECLADO");
  p.exibeMsg = logico("CKECFEXIBEMSG");
  p.arredondaPorQtd = logico("CKECFARREDONDAPORQTD");
  p.arredondaItemMFD = logico("CKECFARREDONDAMENTOITEMMFD");
  p.timeOut = inteiro("EDECFTIMEOUT");
  p.intervaloAposComando = inteiro("EDECFINTERVALOAPOSCOMANDO");
  p.linhasBuffer = inteiro("EDECFLINBUF");
  p.paginaCodigo = inteiro("EDECFPAGINACODIGO");
  p.msgTrabalhando = texto("EDECFMSGTRABALHANDO");
  p.msgAguarde = texto("EDECFMSGAGUARDE");
  return p;
}

std::optional<QString> ProblemaECF(const TParametrosECFConfiguracao& p, TECFAchado& achado) {
  const QString porta = p.porta.isEmpty() ? QStringLiteral("(nenhuma)") : p.porta;
  // Lives only for this try-out: its destructor deactivates the printer on each way out, including
  // the early return and the exceptions.
  TTesteECFConfiguracao teste;
  try {
    if (!teste.Ativa(p))
      return QStringLiteral("Nenhum ECF encontrado na porta \"%1\". Escolha o modelo e a porta da impressora fiscal.")
          .arg(porta);
    // Activation alone proves little for some models: the state is the first
    // answer a sale needs.
    (void)teste.ECF().GetEstado();
    // Filled only after the state was read, so the caller may rely on achado just when no problem
    // is returned. With modelo 0 these are the model and port the search settled on.
    achado.modelo = static_cast<int>(teste.ECF().GetModelo());
    achado.porta = Q(teste.ECF().GetPorta());
    teste.Desativa();
  } catch (const EAbort&) {
    // Kept apart from the clause below, so an abort reaches the caller and is not reported as a
    // printer that did not answer.
    throw;
  } catch (const std::exception& e) {
    return QStringLiteral("A impressora fiscal (ECF) na porta \"%1\" não respondeu ao teste: %2")
        .arg(porta, QString::fromUtf8(e.what()).trimmed());
  }
  return std::nullopt;
}

std::optional<QString> ProblemaECFChaves(const std::function<QVariant(const char*)>& valor, TECFAchado& achado) {
  return ProblemaECF(ParametrosECFDeChaves(valor), achado);
}
