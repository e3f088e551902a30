// The fiscal-printer tests of the settings window offscreen: the printer
// searched on a pseudo-terminal mapped as COM1 (nothing there, or the emulated
// printer), the buttons refused while inactive, the reduction Z data from the
// emulated printer in the page's order, the reduction's question, and the
// fiscal menu's files through a driver that writes what a maker's library would.
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "JanelaConfiguracao.h"
#include "PtyTeste.h"
#include "VURuECFVirtual.h"
#include "VURuMapaPortas.h"
#include "uChaveEAD.h"
#include "uConfiguracao.h"
#include "uConfiguracaoECF.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A maker's printer that never answers: the search gives up on it at once.
class TDriverMudo : public TVURuECFClass {
 public:
  using TVURuECFClass::TVURuECFClass;
  // Throwing here, before any reply is read, makes an activation on this driver end in the
  // no-answer exception instead of waiting on the port.
  TVURuECFEstado GetEstado() override { throw EVURuECFSemResposta("Impressora não está respondendo"); }
};

// A printer with a detail memory whose maker's library writes the files.
class TDriverArquivos : public TVURuECFClass {
 public:
  // The two fields belong to the base class, so they are assigned in the body: an initialiser list
  // can't name inherited members.
  explicit TDriverArquivos(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "Arquivos";
    fpMFD = true;
  }
  // Flips the flag without calling the base class, so this driver opens no port and COM1's
  // pseudo-terminal plays no part in the file tests.
  void Ativar() override { fpAtivo = true; }
  void Desativar() override { fpAtivo = false; }
  TVURuECFEstado GetEstado() override { return fpEstado = estLivre; }
  // Notes the call as text so that a test can compare range, purpose and counter in one string:
  // 10, 20, finMF and tpcCRZ give "ArquivoMFD(10,20,MF,CRZ)". A purpose other than finMF reads
  // "outra", and a counter other than tpcCRZ reads "COO".
  void ArquivoMFD_DLL(int Ini, int Fim, const AnsiString& Nome, TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Fin,
                      TVURuECFTipoContador Tipo) override {
    chamadas.push_back("ArquivoMFD(" + std::to_string(Ini) + "," + std::to_string(Fim) + "," +
                       (Fin == finMF ? "MF" : "outra") + "," + (Tipo == tpcCRZ ? "CRZ" : "COO") + ")");
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Its 8 bytes are the part the LMFC test expects before the signature.
    std::ofstream(Nome, std::ios::binary) << "E01 MF\r\n";
  }
  // Hands its lines back through the list and writes no file itself. The last letter of the note
  // tells the simplified reading (S) from the complete one (C).
  void LeituraMemoriaFiscalSerial(int Ini, int Fim, TStringList& Linhas, bool Simpl) override {
    chamadas.push_back("LMFSerial(" + std::to_string(Ini) + "," + std::to_string(Fim) + "," + (Simpl ? "S" : "C") +
                       ")");
    Linhas.Add("LEITURA");
  }
  void ArquivoMF_Binario_DLL(const AnsiString& Nome) override {
    chamadas.push_back("MF_Binario");
    // The explicit length of 5 keeps the zero byte: built from the literal alone, the string would
    // end after two bytes.
    std::ofstream(Nome, std::ios::binary) << std::string("\x01\x02\x00MF", 5);
  }
  // Static because the window's component creates and owns the driver, out of the test's reach. It
  // outlives a test, so SetUp empties it.
  static inline std::vector<std::string> chamadas;
};

// Every maker's printer is silent but, when the test asks, the files' one.
class ComponenteTeste : public TVURuECF {
 public:
  static inline bool comArquivos = false;

 protected:
  // With comArquivos off, ecfBematech falls through to the mute driver too. The flag is read at
  // the moment a driver is created, so a test sets it before activating the printer.
  std::unique_ptr<TVURuECFClass> CriarDriver(TVURuECFModelo Modelo) override {
    if (Modelo == ecfBematech && comArquivos) return std::make_unique<TDriverArquivos>(this);
    if (Modelo == ecfNenhum) return std::make_unique<TVURuECFClass>(this);
    return std::make_unique<TDriverMudo>(this);
  }
};

// Gives the window a component built here instead of the real one. Two switches shape it, and the
// tests set both before opening the page: comVirtual hands in the emulated printer, and
// comArquivos, through ChaveEAD, turns the Bematech driver into the one that writes files.
class JanelaConfiguracaoECF : public JanelaConfiguracao {
 protected:
  void SetUp() override {
    JanelaConfiguracao::SetUp();
    ASSERT_TRUE(com1.Ok());
    TStringList mapa;
    mapa.Add("COM1=" + com1.Caminho());
    // The other ports lead to paths that don't exist (COM2 to /nao-existe/tty2), so a search
    // through the ports can't reach a device of the machine running the tests.
    for (int i = 2; i <= 64; ++i) mapa.Add("COM" + std::to_string(i) + "=/nao-existe/tty" + std::to_string(i));
    CarregarMapaPortas(mapa);
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNomeArqINI(dir.filePath("ecf.ini").toStdString());
    // The factory captures the fixture and passes the emulator as a raw pointer. The fixture keeps
    // ownership, so a component built here must be gone before virt is, and the factory must be
    // cleared before the fixture ends.
    DefineFabricaECFConfiguracao([this] {
      auto e = std::make_unique<ComponenteTeste>();
      if (comVirtual) e->SetECFVirtual(virt.get());
      return std::unique_ptr<TVURuECF>(std::move(e));
    });
    TDriverArquivos::chamadas.clear();
    ComponenteTeste::comArquivos = false;
  }
  // The order matters: the window goes first because its component may still point at the
  // emulator, then the emulator, then the factory that captured this fixture, and the base class
  // last.
  void TearDown() override {
    frm.reset();
    virt.reset();
    DefineFabricaECFConfiguracao({});
    LimparMapaPortas();
    JanelaConfiguracao::TearDown();
  }
  // The model is chosen by its position in the list, and callers pass TVURuECFModelo values, so
  // the list must keep the enum's order. The search tests pass 0. Speed and data bits are typed
  // after the model, so that a change of model can't replace them.
  void AbreECF(int modelo, const char* porta = "COM1") {
    Abre(pgEcf);
    C<QComboBox>("CBECFMODELO")->setCurrentIndex(modelo);
    C<QComboBox>("CBECFPORTA")->setEditText(porta);
    C<QComboBox>("CBECFBAUD")->setEditText("9600");
    C<QComboBox>("CBECFDATABITS")->setEditText("8");
  }
  // Split into lines, so contains() on the result matches a whole line and not a piece of one.
  QStringList Memo(QPlainTextEdit* m) const { return m->toPlainText().split('\n'); }
  // The developer's key in a file only its owner reads, named in the settings.
  void ChaveEAD() {
    ComponenteTeste::comArquivos = true;
    const std::string pem = dir.filePath("chave.pem").toStdString();
    // The key size fixes the length of the signature: 1024 bits are 128 bytes, or 256 hexadecimal
    // digits. Another size would break the file length checked in the LMFC test.
    ASSERT_EQ(std::system(("openssl genrsa -out " + pem + " 1024 >/dev/null 2>&1").c_str()), 0);
    // Set explicitly so that the mode doesn't depend on the umask; a key file that others may read
    // is refused.
    ASSERT_EQ(::chmod(pem.c_str(), 0600), 0);
    TArquivoConfiguracao a(ArquivoConfiguracao());
    a.Carrega();
    a.GravaTexto(kChaveArquivoEAD, QString::fromStdString(pem));
    a.Salva();
  }

  PtyTeste com1;
  std::unique_ptr<TVURuECFVirtual> virt;
  // Needs no reset, unlike the static comArquivos: GoogleTest builds a new fixture object for each
  // test.
  bool comVirtual = false;
};

// Control bytes and those from 0x80 up become "#" and their decimal value, while 0x7F stays as it
// is. "\x02" is split from "A1" because the compiler would read the A and the 1 as more
// hexadecimal digits. C7 80 would be one character in UTF-8 but gives two codes, so bytes are
// taken singly. The length given with "\0X" keeps its leading zero.
TEST(TextoVisivelECF, ControlesEOitoBitsViramCodigos) {
  const std::pair<std::string, QString> casos[] = {
      {"\x02" "A1" "\x03", "#2A1#3"},
      {"OK\r\n", "OK#13#10"},
      {"\x1B@ \x7F~", "#27@ \x7F~"},
      {"\xC7\x80", "#199#128"},
      {std::string("\0X", 2), "#0X"},
  };
  for (const auto& [bytes, visivel] : casos) EXPECT_EQ(TextoVisivel(bytes), visivel) << visivel.toStdString();
}

// No emulator is handed in and the drivers are mute, so the search runs to its end. It must tell
// the user once, enable the window again and leave the model list where it was.
TEST_F(JanelaConfiguracaoECF, ProcurarSemImpressoraNaPorta) {
  AbreECF(0);
  frm->btAtivarECF->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto.toStdString(), "Nenhum ECF encontrado.");
  EXPECT_EQ(frm->btAtivarECF->text(), "Ativar (teste)");
  EXPECT_FALSE(frm->TesteECF().Ativo());
  EXPECT_TRUE(frm->isEnabled());
  EXPECT_EQ(C<QComboBox>("CBECFMODELO")->currentIndex(), 0);
}

TEST_F(JanelaConfiguracaoECF, ImpressoraAchadaMostraModeloEPorta) {
  comVirtual = true;
  AbreECF(0);
  frm->btAtivarECF->click();
  // The text after << is evaluated only when the check fails, which is when there is a message at
  // index 0 to read.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens[0].texto.toStdString();
  // A successful search writes what it found into the lists: the model was at 0 before the click.
  EXPECT_EQ(C<QComboBox>("CBECFMODELO")->currentText(), "ecfECFVirtual");
  EXPECT_EQ(C<QComboBox>("CBECFPORTA")->currentText(), "COM1");
  EXPECT_EQ(frm->btAtivarECF->text(), "Desativar (teste)");
  EXPECT_EQ(frm->lbEstadoECF->text(), "Livre");
  EXPECT_TRUE(Memo(frm->mmRespostaECF).contains("Ativar"));
  EXPECT_TRUE(frm->isEnabled());

  // The same button switches the printer off, and its caption tells which of the two the next
  // click does.
  frm->btAtivarECF->click();
  EXPECT_EQ(frm->btAtivarECF->text(), "Ativar (teste)");
  EXPECT_EQ(frm->lbEstadoECF->text(), "Não Inicializada");
  EXPECT_TRUE(Memo(frm->mmRespostaECF).contains("Desativar"));
}

// The emulated printer chosen on a fresh station, speed and data bits left
// empty: it works without hardware and without an emulator handed in, its
// memory beside the program.
TEST_F(JanelaConfiguracaoECF, TheVirtualPrinterWorksWithTheDefaults) {
  Abre(pgEcf);
  auto* modelo = C<QComboBox>("CBECFMODELO");
  modelo->setCurrentIndex(modelo->findText("ecfECFVirtual"));
  C<QComboBox>("CBECFPORTA")->setEditText("COM1");
  C<QComboBox>("CBECFBAUD")->setEditText("");
  C<QComboBox>("CBECFDATABITS")->setEditText("");
  frm->btAtivarECF->click();
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.mensagens[0].texto.toStdString();
  EXPECT_EQ(frm->btAtivarECF->text(), "Desativar (teste)");
  EXPECT_EQ(frm->lbEstadoECF->text(), "Livre");
  frm->btAtivarECF->click();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("ECF/ECFVirtual.ini")));
}

// The page shows the line the printer will get: the model's, unless the
// station names its own.
TEST_F(JanelaConfiguracaoECF, APaginaMostraALinhaQueSeraUsada) {
  // AbreECF leaves 9600 in the speed box, yet choosing ecfFiscNET shows that model's 115200.
  // Parity and speed picked afterwards win, while data bits, stop bit and flow control stay the
  // model's.
  AbreECF(ecfSchalter);
  EXPECT_EQ(frm->lbLinhaSerialECF->text(), "Linha serial usada: 9600, 8, Even, 1, RTS/CTS");
  C<QComboBox>("CBECFMODELO")->setCurrentIndex(ecfFiscNET);
  EXPECT_EQ(frm->lbLinhaSerialECF->text(), "Linha serial usada: 115200, 8, Even, 1, RTS/CTS");
  C<QComboBox>("CBECFPARITY")->setCurrentIndex(pOdd);
  C<QComboBox>("CBECFBAUD")->setEditText("19200");
  EXPECT_EQ(frm->lbLinhaSerialECF->text(), "Linha serial usada: 19200, 8, Odd, 1, RTS/CTS");
}

TEST_F(JanelaConfiguracaoECF, BotoesRecusamComOECFInativo) {
  AbreECF(ecfECFVirtual);
  for (QPushButton* b : {frm->btLerDadosRZ, frm->btLerDadosUltimaRZ, frm->btEfetuarReducaoZ, frm->btLX, frm->btLMFC,
                         frm->btLMFS, frm->btArqMF}) {
    // The climb below stops at a stacked widget's page because pages not in front are hidden by Qt
    // itself. isHidden() is used since isVisible() would also be false for a widget whose page
    // isn't in front.
    SCOPED_TRACE(b->objectName().toStdString());
    // On its sub-page, not in a box left hidden: up to the sub-page's tab
    // nothing is hidden.
    for (QWidget* w = b; w && !qobject_cast<QStackedWidget*>(w->parentWidget()); w = w->parentWidget())
      EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    msgs.mensagens.clear();
    b->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, "ECF não está ativo!");
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  }
}

TEST_F(JanelaConfiguracaoECF, DadosDaReducaoZNaOrdemDaPagina) {
  comVirtual = true;
  AbreECF(ecfECFVirtual);
  frm->btAtivarECF->click();
  ASSERT_TRUE(frm->TesteECF().Ativo());
  frm->btLerDadosRZClick(false);
  const QStringList m = Memo(frm->mmDadosRZ);
  ASSERT_FALSE(m.isEmpty());
  EXPECT_TRUE(m[0].startsWith("Data Impressora    : "));
  EXPECT_EQ(m[1], "Numero Série       : " + QString::fromStdString(frm->TesteECF().ECF().GetNumSerie()));
  const char* const secoes[] = {"{ REDUÇÃO Z }",        "{ CONTADORES }",          "{ TOTALIZADORES }",
                                "{ ICMS }",              "{ ISSQN }",               "{ TOTALIZADORES NÃO FISCAIS }",
                                "{ RELATÓRIO GERENCIAL }", "{ MEIOS DE PAGAMENTO }",
                                "********  Retorno sem tratamento INICIO  ********"};
  // The first section has to come after index 5, past the heading lines. A missing title gives -1
  // and fails the same comparison, so one check covers both presence and order.
  qsizetype anterior = 5;
  for (const char* s : secoes) {
    SCOPED_TRACE(s);
    const qsizetype i = m.indexOf(QString::fromUtf8(s));
    EXPECT_GT(i, anterior);
    anterior = i;
  }
  EXPECT_EQ(m.last(), "********  Retorno sem tratamento FIM  ********");
  // The counters read from the emulated printer's memory, as whole numbers.
  const qsizetype c = m.indexOf("{ CONTADORES }");
  // Twelve lines with twelve colons between them: one more or one less counter shifts the sum. CRZ
  // is the fourth, and stoi drops leading zeros, so "0012" would have to show as 12.
  EXPECT_EQ(m.mid(c + 1, 12).join('|').count(QLatin1Char(':')), 12);
  EXPECT_EQ(m[c + 4], "CRZ  : " + QString::number(std::stoi(frm->TesteECF().ECF().GetNumCRZ())));
}

TEST_F(JanelaConfiguracaoECF, ReducaoZPerguntaENaoDeixaComoEstava) {
  comVirtual = true;
  AbreECF(ecfECFVirtual);
  frm->btAtivarECF->click();
  // Asks the window's own component, so the counter compared is the one the buttons act on.
  TVURuECF& e = frm->TesteECF().ECF();
  const int crz = std::stoi(e.GetNumCRZ());
  // Scripts the reply to the coming question: false declines, and the counter must not move. The
  // later true lets exactly one reduction through, from crz to crz + 1.
  msgs.respostas = {false};
  frm->btEfetuarReducaoZ->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "A Redução Z vai bloquear o ECF até o próximo dia útil. Confirma a geração da Redução Z?");
  EXPECT_TRUE(msgs.mensagens[0].pergunta);
  EXPECT_EQ(std::stoi(e.GetNumCRZ()), crz);
  msgs.respostas = {true};
  frm->btEfetuarReducaoZ->click();
  EXPECT_EQ(std::stoi(e.GetNumCRZ()), crz + 1);
  EXPECT_TRUE(Memo(frm->mmRespostaECF).contains("Reduçao Z"));
}

TEST_F(JanelaConfiguracaoECF, LMFCComAsDuasCaixasEOIntervaloDeCRZGravaOArquivoCotepe) {
  ChaveEAD();
  AbreECF(ecfBematech);
  frm->btAtivarECF->click();
  ASSERT_TRUE(frm->TesteECF().Ativo());
  const QString arquivo = dir.filePath("lmfc.txt");
  std::vector<std::pair<QString, QString>> pedidos;
  // Stands in for the file dialog and holds references to locals of this test, so nothing may
  // trigger it once the test body has returned.
  frm->EscolheArquivoECF = [&](const QString& ext, const QString& filtro) {
    pedidos.emplace_back(ext, filtro);
    return arquivo;
  };
  frm->ckGerarArquivoECF->setChecked(true);
  frm->ckCotepeECF->setChecked(true);
  // The tab in front decides which counter the range refers to. The caption check that follows
  // would show a change in the tabs' order.
  frm->pcIntervaloECF->setCurrentIndex(1);
  EXPECT_EQ(frm->pcIntervaloECF->tabText(1), "Emissão por intervalo de CRZ");
  frm->edtCRZInicialECF->setValue(10);
  frm->edtCRZFinalECF->setValue(20);
  frm->btLMFC->click();
  EXPECT_EQ(TDriverArquivos::chamadas, std::vector<std::string>{"ArquivoMFD(10,20,MF,CRZ)"});
  EXPECT_EQ(pedidos, (std::vector<std::pair<QString, QString>>{{".txt", "Arquivos texto|*.txt"}}));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Arquivo gerado com sucesso em:\r\n \"" + arquivo + "\"");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray t = f.readAll();
  EXPECT_TRUE(t.startsWith("E01 MF\r\nEAD"));
  // 8 bytes from the driver plus 259 for the signature line: the letters EAD and 256 hexadecimal
  // digits, with no line end after them.
  EXPECT_EQ(t.size(), 8 + 259);

  // Without the Cotepe box: the mirror of the reading; LMFS ignores the box.
  TDriverArquivos::chamadas.clear();
  frm->ckCotepeECF->setChecked(false);
  frm->btLMFC->click();
  frm->ckCotepeECF->setChecked(true);
  frm->btLMFS->click();
  EXPECT_EQ(TDriverArquivos::chamadas, (std::vector<std::string>{"LMFSerial(10,20,C)", "LMFSerial(10,20,S)"}));
}

TEST_F(JanelaConfiguracaoECF, ArquivoMFBinarioEChaveAbertaRecusada) {
  ChaveEAD();
  AbreECF(ecfBematech);
  frm->btAtivarECF->click();
  const QString arquivo = dir.filePath("memoria.mf");
  frm->EscolheArquivoECF = [&](const QString& ext, const QString& filtro) {
    EXPECT_EQ(ext, ".mf");
    EXPECT_EQ(filtro, "Arquivos binários MF|*.mf");
    return arquivo;
  };
  frm->btArqMF->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Arquivo MF gerado com sucesso em:\r\n \"" + arquivo + "\"");
  EXPECT_TRUE(QFile::exists(dir.filePath("memoria.TXT")));

  // A key file others may read is refused: nothing signed, the error told.
  ASSERT_EQ(::chmod(dir.filePath("chave.pem").toLocal8Bit().constData(), 0644), 0);
  // The first run left this file behind; unless it is removed, the check below couldn't tell
  // whether the refused run wrote it.
  QFile::remove(dir.filePath("memoria.TXT"));
  msgs.mensagens.clear();
  frm->btArqMF->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Erro ao completar o procedimento!");
  EXPECT_FALSE(QFile::exists(dir.filePath("memoria.TXT")));
  const QString memo = frm->mmRespostaECF->toPlainText();
  EXPECT_TRUE(memo.contains("Erro: O arquivo da chave EAD")) << memo.toStdString();

  // A cancelled dialog does nothing.
  frm->EscolheArquivoECF = [](const QString&, const QString&) { return QString(); };
  // An empty path means cancelled. The record is emptied first, so that it shows the driver wasn't
  // called at all.
  TDriverArquivos::chamadas.clear();
  msgs.mensagens.clear();
  frm->btArqMF->click();
  EXPECT_TRUE(TDriverArquivos::chamadas.empty());
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
