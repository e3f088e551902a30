// The sub-page "Certificado" of the settings window: picking the company's
// certificate, reading its data, trying a signature, and the security libraries
// of the NF-e component. All of it works on the window's own component, so
// trying a certificate here never touches the one a sale screen is using.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Mensagens.h"
#include "VURuNFeComponente.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "uFormatoBR.h"
#include "uNFeSelecionarCertificado.h"
#include "uValidaNFCe.h"
#include "ufrmConfiguracao.h"

namespace {

// Page and sub-page together pick the grid that Extras returns for this page's additional buttons.
constexpr TPaginaChave kSubPaginaCertificado{pgNFCe, spCertificado};

// The four lists, each with the number of members of its enumeration.
constexpr const char* kListaSSLLib = "CBNFCETIPOEMISSAOSSLLIB";
constexpr const char* kListaCryptLib = "CBNFCECRYPTLIB";
constexpr const char* kListaHttpLib = "CBNFCEHTTPLIB";
constexpr const char* kListaXmlSignLib = "CBNFCEXMLSIGNLIB";
// Each count is the last enumerator plus one, which holds while the enumeration runs from zero
// without gaps. If the last member were 5, the count would be 6 and rows 0 to 5 would be accepted.
// A member added after the last one must be carried into these constants.
constexpr int kMembrosSSLLib = libCustom + 1;
constexpr int kMembrosCryptLib = cryWinCrypt + 1;
constexpr int kMembrosHttpLib = httpIndy + 1;
constexpr int kMembrosXmlSignLib = xsLibXml2 + 1;

// Returns an empty string when the dialog is cancelled or yields no selection, and callers read
// that as "keep the current path".
QString EscolheCertificadoDialogo() {
  QFileDialog d(nullptr, QStringLiteral("Certificado digital"), QString(),
                QStringLiteral("Certificados (*.pfx *.p12);;Todos os arquivos (*)"));
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  if (ExecutaModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

// The HTTP libraries that take a protocol version.
bool UsaSSLType(TSSLHttpLib Lib) { return Lib == httpWinHttp || Lib == httpOpenSSL; }

}  // namespace

// Creates the component first, since the handlers and the enabling code dereference it without a
// check. Only five of the buttons get a place here; the other three are placed by
// LigaControlesCertificado beside fields of the page, so this method has to run before that one.
void TfrmConfiguracao::CriaControlesCertificado() {
  VURuNFe1 = std::make_unique<TVURuNFe>();
  auto botao = [](const char* nome, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(nome);
    return b;
  };
  btSelecionarCertificado = botao("btSelecionarCertificado", "Selecionar Certificado");
  btCNPJ = botao("btCNPJ", "CNPJ");
  btDataValidade = botao("btDataValidade", "Data de Validade");
  btNumSerie = botao("btNumSerie", "Num.Série");
  btSubjectName = botao("btSubjectName", "Subject Name");
  btSha256 = botao("btSha256", "SHA256+RSA");
  btCaminhoCertificado = botao("btCaminhoCertificado", "...");
  btTestarCertificado = botao("btTestarCertificado", "Testar certificado");
  // The picker is held as a replaceable function, so btCaminhoCertificadoClick does not depend on
  // a real dialog.
  EscolheCertificado = EscolheCertificadoDialogo;
  QGridLayout* grade = Extras(kSubPaginaCertificado);
  int coluna = 0;
  // The four reading buttons fill columns 0 to 3 of row 0; the test button then takes columns 0
  // and 1 of row 1.
  for (QPushButton* b : {btCNPJ, btDataValidade, btNumSerie, btSubjectName}) grade->addWidget(b, 0, coluna++);
  grade->addWidget(btTestarCertificado, 1, 0, 1, 2);
}

// Needs the buttons of CriaControlesCertificado and the page's own fields to exist already. The
// cast relies on each field sitting in a container whose layout is a box layout; another layout
// type there would make the static_cast invalid.
void TfrmConfiguracao::LigaControlesCertificado() {
  // The picker beside the serial it fills, the signing test beside its text.
  for (auto [chave, b] : {std::pair{"EDNFCENUMSERIECERTIFICADO", btSelecionarCertificado}, {"EDNFCESHA256", btSha256},
                          {"EDNFCECAMINHOCERTIFICADO", btCaminhoCertificado}})
    static_cast<QBoxLayout*>(Controle(chave)->parentWidget()->layout())->addWidget(b);

  connect(btSelecionarCertificado, &QPushButton::clicked, this, Evento([this] { btSelecionarCertificadoClick(); }));
  connect(btCNPJ, &QPushButton::clicked, this, Evento([this] { btCNPJClick(); }));
  connect(btDataValidade, &QPushButton::clicked, this, Evento([this] { btDataValidadeClick(); }));
  connect(btNumSerie, &QPushButton::clicked, this, Evento([this] { btNumSerieClick(); }));
  connect(btSubjectName, &QPushButton::clicked, this, Evento([this] { btSubjectNameClick(); }));
  connect(btSha256, &QPushButton::clicked, this, Evento([this] { btSha256Click(); }));
  connect(btCaminhoCertificado, &QPushButton::clicked, this, Evento([this] { btCaminhoCertificadoClick(); }));
  connect(btTestarCertificado, &QPushButton::clicked, this, Evento([this] { btTestarCertificadoClick(); }));
  // Both fields feed the same enabling rule, so typing, picking a file or picking a serial all
  // refresh the buttons through textChanged.
  connect(qobject_cast<QLineEdit*>(Controle("EDNFCENUMSERIECERTIFICADO")), &QLineEdit::textChanged, this,
          [this] { HabilitaBotoesCertificado(); });
  connect(qobject_cast<QLineEdit*>(Controle("EDNFCECAMINHOCERTIFICADO")), &QLineEdit::textChanged, this,
          [this] { HabilitaBotoesCertificado(); });
  // The store entries' PKCS#12 files open with the password the page shows.
  connect(qobject_cast<QLineEdit*>(Controle("EDNFCESENHACERTIFICADO")), &QLineEdit::textChanged, this,
          Evento([this](const QString& senha) {
            VURuNFe1->Configuracoes().Certificados().SetSenha(senha.toStdString());
          }));
  // The activated signal comes only from a choice made by the user, so filling the list from code
  // does not reset the component's libraries.
  connect(qobject_cast<QComboBox*>(Controle(kListaSSLLib)), &QComboBox::activated, this,
          Evento([this] { cbSSLLibChange(); }));
}

// Carries the password and the four library choices from the page to the component, the opposite
// direction to MostraBibliotecasSSL.
void TfrmConfiguracao::ConfiguraNFeCertificado() {
  TGeralConf& geral = VURuNFe1->Configuracoes().Geral();
  // Gives the row when it is a member of the enumeration and -1 otherwise. A list with nothing
  // selected already reports -1, so both cases skip the setter below and leave the component's
  // value alone.
  auto posicao = [this](const char* chave, int membros) {
    const int i = qobject_cast<QComboBox*>(Controle(chave))->currentIndex();
    return i < membros ? i : -1;
  };
  VURuNFe1->Configuracoes().Certificados().SetSenha(
      qobject_cast<QLineEdit*>(Controle("EDNFCESENHACERTIFICADO"))->text().toStdString());
  // As the component reads its own settings: the SSL library sets its triplet,
  // then each of the three lists sets its own, so the component works with what
  // the lists show and the lists keep what the file holds.
  struct SSLType {
    TfrmConfiguracao* f;
    // Being in a destructor, this also runs when one of the setters throws, so the field follows
    // the HTTP library the component really ended up with.
    ~SSLType() { f->Controle("CBSSLTYPE")->setEnabled(UsaSSLType(f->VURuNFe1->Configuracoes().Geral().SSLHttpLib())); }
  } sslType{this};
  // This has to come before the other three: it replaces their values, so running it last would
  // discard the individual choices.
  if (const int i = posicao(kListaSSLLib, kMembrosSSLLib); i >= 0) geral.SetSSLLib(TSSLLib(i));
  if (const int i = posicao(kListaCryptLib, kMembrosCryptLib); i >= 0) geral.SetSSLCryptLib(TSSLCryptLib(i));
  if (const int i = posicao(kListaHttpLib, kMembrosHttpLib); i >= 0) geral.SetSSLHttpLib(TSSLHttpLib(i));
  if (const int i = posicao(kListaXmlSignLib, kMembrosXmlSignLib); i >= 0) geral.SetSSLXmlSignLib(TSSLXmlSignLib(i));
}

// Choosing an SSL library changes the other three as well, so the lists are filled again from the
// component rather than from the chosen row.
void TfrmConfiguracao::cbSSLLibChange() {
  const int i = qobject_cast<QComboBox*>(Controle(kListaSSLLib))->currentIndex();
  try {
    if (i >= 0 && i < kMembrosSSLLib) VURuNFe1->Configuracoes().Geral().SetSSLLib(TSSLLib(i));
  } catch (...) {
    // After a refused library the lists go back to what the component holds, and the exception
    // then continues to the caller.
    MostraBibliotecasSSL();
    throw;
  }
  MostraBibliotecasSSL();
  // The cryptography library may have changed, and it decides whether a file path alone is enough
  // to enable the buttons.
  HabilitaBotoesCertificado();
}

// Uses each enumeration value directly as a row number, so the items of the lists must stay in the
// order of their enumerations.
void TfrmConfiguracao::MostraBibliotecasSSL() {
  const TGeralConf& geral = VURuNFe1->Configuracoes().Geral();
  for (auto [chave, valor] : {std::pair{kListaSSLLib, int(geral.SSLLib())}, {kListaCryptLib, int(geral.SSLCryptLib())},
                              {kListaHttpLib, int(geral.SSLHttpLib())}, {kListaXmlSignLib, int(geral.SSLXmlSignLib())}}) {
    auto* lista = qobject_cast<QComboBox*>(Controle(chave));
    // Keeps the lists silent while they are filled, so listeners do not take the refresh for an
    // edit.
    QSignalBlocker bloqueio(lista);
    lista->setCurrentIndex(valor);
  }
  Controle("CBSSLTYPE")->setEnabled(UsaSSLType(geral.SSLHttpLib()));
}

void TfrmConfiguracao::HabilitaBotoesCertificado() {
  // Trimmed, so a serial made only of spaces counts as none.
  const bool serie = !qobject_cast<QLineEdit*>(Controle("EDNFCENUMSERIECERTIFICADO"))->text().trimmed().isEmpty();
  // OpenSSL reads its certificate from the file of "Caminho".
  const bool arquivo = CertificadoPorArquivo();
  for (QPushButton* b : {btDataValidade, btNumSerie, btSubjectName, btCNPJ}) b->setEnabled(serie || arquivo);
}

// True only when both conditions hold: OpenSSL is the component's cryptography library and the
// path is not blank. A path typed under another library is ignored and the serial is used.
bool TfrmConfiguracao::CertificadoPorArquivo() {
  return VURuNFe1->Configuracoes().Geral().SSLCryptLib() == cryOpenSSL &&
         !qobject_cast<QLineEdit*>(Controle("EDNFCECAMINHOCERTIFICADO"))->text().trimmed().isEmpty();
}

// Loads the page's certificate choice into the component and returns what identifies it: the path
// in file mode, the serial otherwise. The reading buttons test the result only for emptiness, and
// must call this before asking SSL() for data, or they would read the previous choice.
std::string TfrmConfiguracao::SerieCertificado() {
  if (CertificadoPorArquivo()) {
    auto& certificados = VURuNFe1->Configuracoes().Certificados();
    const QString arquivo = qobject_cast<QLineEdit*>(Controle("EDNFCECAMINHOCERTIFICADO"))->text().trimmed();
    certificados.SetArquivoPFX(arquivo.toStdString());
    certificados.SetSenha(
        TextoParaBytesAnsi(qobject_cast<QLineEdit*>(Controle("EDNFCESENHACERTIFICADO"))->text().toStdString()));
    return arquivo.toStdString();
  }
  const std::string serie =
      qobject_cast<QLineEdit*>(Controle("EDNFCENUMSERIECERTIFICADO"))->text().trimmed().toStdString();
  // A blank serial leaves the component's current one in place; the empty result stops the caller.
  if (!serie.empty()) VURuNFe1->Configuracoes().Certificados().SetNumeroSerie(serie);
  return serie;
}

void TfrmConfiguracao::btSelecionarCertificadoClick() {
  // OpenSSL has no certificate store to list: its certificate is a file, so the
  // picker is the file picker of "Caminho".
  if (VURuNFe1->Configuracoes().Geral().SSLCryptLib() == cryOpenSSL) {
    btCaminhoCertificadoClick();
    return;
  }
  // The picker lists through this window's SSL object. It may come back null, hence the test
  // before it is shown.
  auto picker = TfrmNFeSelecionarCertificado::Cria(this, VURuNFe1->SSL());
  if (picker && ExecutaModal(*picker) == QDialog::Accepted)
    qobject_cast<QLineEdit*>(Controle("EDNFCENUMSERIECERTIFICADO"))->setText(picker->NumeroSerieEscolhido());
}

void TfrmConfiguracao::btCNPJClick() {
  if (SerieCertificado().empty()) return;
  MostraInformacao(QString::fromStdString(VURuNFe1->SSL().CertCNPJ()));
}

void TfrmConfiguracao::btDataValidadeClick() {
  if (SerieCertificado().empty()) return;
  MostraInformacao(QString::fromStdString(FormatarDataBrasil(VURuNFe1->SSL().CertDataVenc())));
}

void TfrmConfiguracao::btNumSerieClick() {
  if (SerieCertificado().empty()) return;
  MostraInformacao(QString::fromStdString(VURuNFe1->SSL().CertNumeroSerie()));
}

// Shows two values of one certificate, with a blank line between the subject and the company name.
void TfrmConfiguracao::btSubjectNameClick() {
  if (SerieCertificado().empty()) return;
  TDFeSSL& ssl = VURuNFe1->SSL();
  MostraInformacao(QString::fromStdString(ssl.CertSubjectName() + "\r\n\r\nRazão Social: " + ssl.CertRazaoSocial()));
}

void TfrmConfiguracao::btSha256Click() {
  // The hash is taken over bytes, so the encoding matters: "ç" is the single byte E7 in
  // Windows-1252 but C3 A7 in UTF-8, and the two give different results.
  const AnsiString texto =
      WideParaPaginaCodigo(qobject_cast<QLineEdit*>(Controle("EDNFCESHA256"))->text().toStdString(), CP_WINDOWS1252);
  // The check box selects between a plain digest and a signed one, both delivered in Base64.
  const bool assina = qobject_cast<QCheckBox*>(Controle("CKNFCEASSINAR"))->isChecked();
  MostraInformacao(QString::fromStdString(VURuNFe1->SSL().CalcHash(texto, dgstSHA256, outBase64, assina)));
}

void TfrmConfiguracao::btCaminhoCertificadoClick() {
  const QString arquivo = EscolheCertificado ? EscolheCertificado() : QString();
  // A cancelled choice keeps the path already typed; a new one fires textChanged and so refreshes
  // the buttons.
  if (!arquivo.isEmpty()) qobject_cast<QLineEdit*>(Controle("EDNFCECAMINHOCERTIFICADO"))->setText(arquivo);
}

// Reads the file directly with the path and password on the page, without going through the
// component, so the selected libraries play no part in the result.
void TfrmConfiguracao::btTestarCertificadoClick() {
  const QString arquivo = qobject_cast<QLineEdit*>(Controle("EDNFCECAMINHOCERTIFICADO"))->text().trimmed();
  const QString senha = qobject_cast<QLineEdit*>(Controle("EDNFCESENHACERTIFICADO"))->text();
  TCertificadoLido c;
  try {
    // A failed read ends the test with the exception's own text; c is used only after a successful
    // read.
    c = LeCertificadoArquivo(arquivo, senha);
  } catch (const Exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
    return;
  }
  // The comparison is strict, so a certificate is still accepted on its last day: one valid to 10
  // March passes on the 10th and is reported as expired on the 11th.
  if (c.Validade < QDate::currentDate()) {
    MostraErro(QStringLiteral("O certificado venceu em %1.\n\n").arg(FormatoBR().FormataData(c.Validade)) +
               DescricaoCertificado(c));
    return;
  }
  MostraInformacao(DescricaoCertificado(c));
}
