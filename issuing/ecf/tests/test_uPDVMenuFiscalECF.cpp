// The operator's fiscal menu offscreen on the emulated printer: the X reading
// kept in its memory, the Z reduction asked unless the printer requires it,
// the fiscal-memory reading it does not offer, the range taken as reduction
// counters, the settings applied as the emitter applies them, and the TEF
// administrative report printed on the window's printer by the fake payment
// manager, with the copy box and its pause.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <filesystem>

#include "GravadorMensagens.h"
#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "gerenciador_tef.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uGerarECF.h"
#include "uPDVMenuFiscalECF.h"

namespace {

namespace fs = std::filesystem;

// Records the fiscal-memory readings a printer is asked for.
class TDriverLeituras : public TVURuECFClass {
 public:
  using TVURuECFClass::TVURuECFClass;
  void Ativar() override { fpAtivo = true; }
  void Desativar() override { fpAtivo = false; }
  TVURuECFEstado GetEstado() override { return fpEstado = estLivre; }
  void LeituraMemoriaFiscal(int Ini, int Fim, bool Simpl) override {
    chamadas.push_back(std::to_string(Ini) + "-" + std::to_string(Fim) + (Simpl ? " S" : " C"));
  }
  std::vector<std::string> chamadas;
};

class ComponenteLeituras : public TVURuECF {
 public:
  TDriverLeituras* driver = nullptr;

 protected:
  std::unique_ptr<TVURuECFClass> CriarDriver(TVURuECFModelo) override {
    auto d = std::make_unique<TDriverLeituras>(this);
    driver = d.get();
    return d;
  }
};

class MenuFiscalECF : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
    quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 10, 14, 30, 0, 0));
    Config([](TArquivoConfiguracao& a) {
      a.GravaTexto("CBECFPORTA", "COM1");
      a.GravaInteiro("CBECFMODELO", ecfECFVirtual);
    });
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNomeArqINI(Memoria());
    // The TEF component's files stay in the test's folder, never beside the
    // program where other test processes keep theirs.
    DefinePreparaTEF([this](TTEF& t) { t.SetPathBackup(dir.filePath("backup").toStdString()); });
    DefinePreparaMenuFiscalECF([this](TfrmPDVMenuFiscalECF& f) {
      if (proprio) {
        f.VURuECF1 = std::make_unique<ComponenteLeituras>();
      } else {
        f.VURuECF1->SetECFVirtual(virt.get());
      }
    });
  }
  void TearDown() override {
    frm.reset();
    gerenciador.reset();
    DefinePreparaTEF({});
    DefinePreparaMenuFiscalECF({});
    virt.reset();
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinePastaPrograma(QString());
  }
  void Config(const std::function<void(TArquivoConfiguracao&)>& f) {
    TArquivoConfiguracao a(ArquivoConfiguracao());
    a.Carrega();
    f(a);
    a.Salva();
  }
  void Abre() {
    frm = std::make_unique<TfrmPDVMenuFiscalECF>();
    frm->Relogio = {[this] { return agora; }, [this](int ms) { agora += ms; }};
    frm->show();
  }
  std::string Memoria() const { return dir.filePath("ecf.ini").toStdString(); }
  // A counter of the emulated printer's memory file.
  int Contador(const char* nome) const {
    QFile f(QString::fromStdString(Memoria()));
    if (!f.open(QIODevice::ReadOnly)) return 0;  // nothing written yet
    const auto m = QRegularExpression(QStringLiteral("(?m)^%1=(\\d+)").arg(nome)).match(f.readAll());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  std::vector<QString> Textos() const {
    std::vector<QString> t;
    for (const auto& m : msgs.mensagens) t.push_back(m.texto);
    return t;
  }

  QTemporaryDir dir;
  GravadorMensagens msgs;
  std::unique_ptr<TVURuECFVirtual> virt;
  std::unique_ptr<TfrmPDVMenuFiscalECF> frm;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  bool proprio = false;
  qint64 agora = 0;
};

TEST_F(MenuFiscalECF, CriadaComOsIntervalosEAConfiguracaoDoEmissor) {
  Config([](TArquivoConfiguracao& a) {
    a.GravaTexto("CBECFBAUD", "115200");
    a.GravaInteiro("CBECFPARITY", pEven);
    a.GravaInteiro("CBECFHANDSHAKING", hsRTS_CTS);
    a.GravaLogico("CKECFBLOQUEIAMOUSETECLADO", true);
    a.GravaInteiro("EDTEFESPERASTS", 9);
  });
  Abre();
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(frm->edtDtInicial->date(), QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(frm->edtDtFinal->date(), hoje);
  EXPECT_TRUE(frm->rbIntervaloData->isChecked());
  EXPECT_EQ(frm->edtCOOInicial->value(), 1);
  EXPECT_EQ(frm->edtCOOFinal->value(), 1);
  EXPECT_EQ(frm->rbIntervaloCOO->text().toStdString(), "Emissão por intervalo de CRZ");
  // The serial parameters a printer set off its model's defaults needs.
  TVURuECF& e = *frm->VURuECF1;
  EXPECT_EQ(e.GetModelo(), ecfECFVirtual);
  EXPECT_EQ(e.GetPorta(), "COM1");
  EXPECT_EQ(e.Device()->GetBaud(), 115200);
  EXPECT_EQ(e.Device()->GetParity(), pEven);
  EXPECT_EQ(e.Device()->GetHandShake(), hsRTS_CTS);
  EXPECT_TRUE(e.GetBloqueiaMouseTeclado());
  EXPECT_FALSE(e.GetAtivo());
  EXPECT_EQ(e.GetMsgPausaRelatorio(), "Destaque a %dª via, <ENTER> proxima, %d seg.");
  TVURuTEFD& t = *frm->VURuTEFD1;
  EXPECT_EQ(frm->tipo_tef, gpTefDial);
  EXPECT_TRUE(t.MultiplosCartoes());
  EXPECT_TRUE(t.CHQEmGerencial);
  EXPECT_FALSE(t.AutoEfetuarPagamento());
  EXPECT_EQ(t.EsperaSleep(), 250);
  EXPECT_EQ(t.EsperaSTS(), 9);
}

TEST_F(MenuFiscalECF, LeituraXContadaNaMemoriaEImpressoraDesativada) {
  Abre();
  const int antes = Contador("LeiturasX");
  frm->btLeituraX->click();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(Contador("LeiturasX"), antes + 1);
  EXPECT_FALSE(frm->VURuECF1->GetAtivo());
}

TEST_F(MenuFiscalECF, ReducaoZPerguntaSalvoQuandoAImpressoraAExige) {
  Abre();
  frm->btLeituraX->click();  // the day's movement begins
  const int antes = Contador("ReducoesZ");
  msgs.respostas = {false};
  frm->btReducaoZ->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto.toStdString(),
            "A Redução Z vai bloquear o ECF até o próximo dia útil. Confirma a geração da Redução Z?");
  EXPECT_EQ(msgs.mensagens[0].titulo.toStdString(), "Atenção");
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  EXPECT_EQ(Contador("ReducoesZ"), antes);
  EXPECT_FALSE(frm->VURuECF1->GetAtivo());

  msgs.respostas = {true};
  frm->btReducaoZ->click();
  EXPECT_EQ(Contador("ReducoesZ"), antes + 1);
  EXPECT_FALSE(frm->VURuECF1->GetAtivo());

  // The next day opens with an X reading; the day after, the printer requires
  // the reduction and nothing is asked.
  quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 11, 9, 0, 0, 0));
  frm->btLeituraX->click();
  quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 12, 9, 0, 0, 0));
  msgs.mensagens.clear();
  frm->btReducaoZ->click();
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens[0].texto.toStdString();
  EXPECT_EQ(Contador("ReducoesZ"), antes + 2);
}

TEST_F(MenuFiscalECF, LeituraMFQueAImpressoraNaoOfereceETerminaDesativada) {
  Abre();
  for (QPushButton* b : {frm->btLeituraMF, frm->btLeituraMFS}) {
    SCOPED_TRACE(b->objectName().toStdString());
    msgs.mensagens.clear();
    b->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    const QString t = msgs.mensagens[0].texto;
    EXPECT_TRUE(t.startsWith("Erro ao completar o procedimento:\r\nProcedure: LeituraMemoriaFiscal"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("não implementada")) << t.toStdString();
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
    EXPECT_FALSE(frm->VURuECF1->GetAtivo());
  }
}

TEST_F(MenuFiscalECF, IntervaloDeCRZLidoComoContadoresDeReducao) {
  proprio = true;
  Config([](TArquivoConfiguracao& a) { a.GravaInteiro("CBECFMODELO", ecfBematech); });
  Abre();
  frm->rbIntervaloCOO->setChecked(true);
  frm->edtCOOInicial->setValue(10);
  frm->edtCOOFinal->setValue(20);
  frm->btLeituraMF->click();
  frm->btLeituraMFS->click();
  auto& e = static_cast<ComponenteLeituras&>(*frm->VURuECF1);
  ASSERT_NE(e.driver, nullptr);
  EXPECT_EQ(e.driver->chamadas, (std::vector<std::string>{"10-20 C", "10-20 S"}));
  EXPECT_TRUE(msgs.mensagens.empty());
}

// The Bematech library's keys come from the station's settings with the rest
// of the printer's.
TEST_F(MenuFiscalECF, ChavesDaBibliotecaBematechDasConfiguracoes) {
  const std::string k1(256, 'A'), k2(256, 'B');
  Config([&](TArquivoConfiguracao& a) {
    a.GravaInteiro("CBECFMODELO", ecfBematech);
    a.GravaTexto("edECFChaveMFD1", QString::fromStdString(k1));
    a.GravaTexto("edECFChaveMFD2", QString::fromStdString(k2));
  });
  TVURuECF e;
  AplicaConfiguracaoECF(e);
  EXPECT_EQ(e.ECF()->GetModeloStr(), "Bematech");
  EXPECT_EQ(e.ECF()->ChaveMFD1(), k1);
  EXPECT_EQ(e.ECF()->ChaveMFD2(), k2);
}

TEST_F(MenuFiscalECF, RelatorioADMDoTEFNaImpressoraDaJanelaComOsDestaques) {
  const std::string pasta = dir.filePath("gp").toStdString();
  fs::create_directories(pasta);
  gerenciador = std::make_unique<teste::GerenciadorTEF>(
      pasta, nlohmann::json{{"ADM", {{{"linhas", {"RELATORIO ADM", "TOTAL 10,00"}}}}}});
  // The window's TEF component is the station's: it reaches the fake manager
  // only through the station component's hook.
  DefinePreparaTEF([this](TTEF& t) {
    t.SetPathBackup(dir.filePath("backup").toStdString());
    t.SetEsperaSleep(10);
    t.EsperaMinimaMensagemFinal = 0;
    TVURuTEFDClass& dial = t.GP(gpTefDial);
    dial.SetArqReq(gerenciador->ArqReq());
    dial.SetArqTemp(gerenciador->ArqTemp());
    dial.SetArqResp(gerenciador->ArqResp());
    dial.SetArqSTS(gerenciador->ArqSTS());
    dial.AutoAtivarGP = false;
    dial.EsperaSTS = 3;
  });
  Abre();
  TVURuTEFD& t = *frm->VURuTEFD1;
  const int relatorios = Contador("NumGRG");

  frm->btTransacoesADMTEF->click();
  const std::vector<QString> textos = Textos();
  // The copy box between the two copies, then its three-second pause (and the
  // 200 ms after the paper cut).
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_TRUE(textos[0].startsWith("Destaque a ")) << textos[0].toStdString();
  EXPECT_EQ(agora, 3000 + 200);
  EXPECT_EQ(Contador("NumGRG"), relatorios + 1);
  EXPECT_TRUE(t.Inicializado(gpTefDial));
}

TEST_F(MenuFiscalECF, CliSiTefRecusadoSemOEventoDeEspera) {
  Config([](TArquivoConfiguracao& a) { a.GravaInteiro("CBTEFGP", gpCliSiTef); });
  Abre();
  EXPECT_EQ(frm->tipo_tef, gpCliSiTef);
  frm->btTransacoesADMTEF->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto.toStdString(), "Evento \"OnAguardaResp\" não programado");
  EXPECT_FALSE(frm->VURuTEFD1->Inicializado(gpCliSiTef));
}

}  // namespace
