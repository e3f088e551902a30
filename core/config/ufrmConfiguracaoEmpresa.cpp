// The company row in the settings window: its controls on the pages, the masks,
// the postal-code, city and CFOP look-ups through the search dialog, and the logo
// of the fiscal documents.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "ufrmConfiguracao.h"

namespace {

// Columns of the company row with their controls: B check box, T text, S secret
// text, I integer, F number, L list of (value, caption) pairs, R shown only.
struct TCampoEmpresa {
  // Serves as the control's object name and as its key in controles_ and empresa_, so no two rows
  // of the table may share one.
  const char* Coluna;
  TPaginaChave Pagina;
  char Tipo;
  const char* Caption;
  const char* Itens = nullptr;    // "1=CNPJ|2=CPF" for L; or "sql:" + statement
  const char* Mascara = nullptr;  // edit mask of a text
};

constexpr TPaginaChave kEmpresaDadosNFCe{pgNFCe, spDadosNFCe};
constexpr TPaginaChave kEmpresaDadosNFe{pgNFCe, spDadosNFe};

// The controls are built in table order, so moving a row moves its cell on the page. A new plain
// column needs only a row here, but CriaControlesEmpresa singles out emp_001, emp_002, emp_003,
// cep_002 and cid_001 by name, and LigaRegrasEmpresa emp_012 and emp_004, so renaming one means
// changing the code there too.
const TCampoEmpresa kCamposEmpresa[] = {
    {"b_permite_fechamento_caixa_venda_aberta", pgGeral, 'B', "Permite fechamento de caixa com venda em aberto"},
    {"b_pdv_coletivo", pgGeral, 'B', "Utiliza PDV Coletivo"},
    {"b_permite_fechamento_caixa_outro_usuario", pgGeral, 'B',
     "Permite fechamento de caixa por outro usuário diferente do de abertura"},
    {"b_permite_fechamento_caixa_venda_pag_antecipado", pgGeral, 'B',
     "Permite fechamento de caixa que recebeu pagamento parcial de venda (mesa/comanda em aberto)"},
    {"b_permite_troco_todas_formas", pgGeral, 'B', "Permite receber troco de qualquer forma de pagamento"},
    {"b_buscar_valores_fechamento_caixa", pgGeral, 'B', "Buscar valores de pagamentos no fechamento do caixa"},
    {"b_pdv_nao_coletivo", pgGeral, 'B',
     "Utiliza caixa individual ( Marque essa opção caso queira trabalhar com caixas individuais)"},
    {"b_utiliza_controle_cliente", pgGeral, 'B', "Utiliza controle de clientes "},
    {"b_atualiza_custo_material_composicao", pgGeral, 'B',
     "Atualizar o valor custo dos materiais ao alterar valor de custo do ingrediente (item de composição)"},
    {"b_considera_rendimento_entrada_composicao", pgGeral, 'B',
     "Considerar rendimento para corrigir valor de custo do ingrediente (item de composição) na entrada de "
     "estoque"},
    {"emp_001", pgEmpresa, 'I', "Código"},
    {"emp_002", pgEmpresa, 'T', "Razão Social"},
    {"emp_003", pgEmpresa, 'T', "Nome Fantasia"},
    {"emp_012", pgEmpresa, 'L', "Tipo", "1=CNPJ|2=CPF|3=Outros"},
    {"emp_004", pgEmpresa, 'T', "CNPJ / CPF / Outros"},
    {"emp_005", pgEmpresa, 'T', "Insc. Est. / RG"},
    {"emp_006", pgEmpresa, 'T', "Inscrição Munícipal"},
    {"cep_002", pgEmpresa, 'T', "CEP"},
    {"cep_004", pgEmpresa, 'T', "Endereço"},
    {"emp_007", pgEmpresa, 'T', "Número"},
    {"emp_008", pgEmpresa, 'T', "Complemento"},
    {"cep_003", pgEmpresa, 'T', "Bairro"},
    {"cid_001", pgEmpresa, 'I', "Cidade"},
    {"cid_002", pgEmpresa, 'R', "Nome da cidade"},
    {"est_003", pgEmpresa, 'R', "Estado"},
    {"pai_002", pgEmpresa, 'R', "País"},
    {"cod_ibge", pgEmpresa, 'R', "Código IBGE"},
    {"emp_013", pgEmpresa, 'T', "Telefone", nullptr, "(99)9999-9999"},
    {"celular", pgEmpresa, 'T', "Celular", nullptr, "(99)99999-9999"},
    {"emp_014", pgEmpresa, 'T', "E-mail"},
    {"crt_codigo", pgEmpresa, 'L', "Regime tributário",
     "sql:select distinct crt_codigo, crt_descricao from regime_tributario"},
    {"id_conta_padrao_cpagar_nfe", pgEmpresa, 'L', "Contas Pagar Padrão",
     "sql:select distinct id_conta, descricao from conta where b_pagar"},
    {"numero_nfce", kEmpresaDadosNFCe, 'I', "Última nota"},
    {"serie_nfce", kEmpresaDadosNFCe, 'I', "Série"},
    {"numero_nfe", kEmpresaDadosNFe, 'I', "Última Nota"},
    {"serie_nfe", kEmpresaDadosNFe, 'I', "Série"},
    {"inserir_custos_impostos_importacao_nfe", kEmpresaDadosNFe, 'B',
     "Inserir custo de IPI e Substituição tributária no custo do produto"},
    {"ultimonsu", kEmpresaDadosNFe, 'T', "Ult.NSU"},
    {"taxadeliverypadrao", pgDelivery, 'F', "Taxa de delivery"},
    {"tempo_espera_delivery", pgDelivery, 'I', "Informe o tempo de espera para entrega"},
    {"utiliza_ifood", pgDelivery, 'B', "Utiliza controle IFood"},
    {"cliente_id_ifood", pgDelivery, 'T', "Cliente id:"},
    {"cliente_secret_ifood", pgDelivery, 'S', "Cliente Secret"},
    {"username_ifood", pgDelivery, 'T', "Usuario:"},
    {"password_ifood", pgDelivery, 'S', "Senha"},
    {"taxa_juros", pgFinanceiro, 'F', "Taxa de juros (%)"},
    {"tipo_calculo_juros", pgFinanceiro, 'L', "Tipo de cálculo de juros", "1=Juros simples|2=Juros composto"},
    {"juros_mora_valor", pgFinanceiro, 'F', "Mora diária (R$)"},
    {"juros_mora_percent", pgFinanceiro, 'F', "Mora diária (%)"},
    {"usuario_dropbox", tsBackup, 'T', "Usúario DropBox"},
    {"senha_dropbox", tsBackup, 'S', "Senha"},
};

// The emission kinds of the NF-e component, by member name in declaration order.
const char* const kTiposEmissaoEmpresa[] = {"teNormal", "teContingencia", "teSCAN",   "teDPEC",   "teFSDA",
                                            "teSVCAN",  "teSVCRS",        "teSVCSP", "teOffLine"};

// What the look-ups' selects list, as the search dialog shows them.
const char* const kSQLBuscaCepEmpresa =
    " SELECT CEP.CEP_001, CEP.CEP_002, CEP.CEP_004, CEP.CEP_003,   CID.CID_002, EST.EST_003, PAI.PAI_002  FROM CEPS "
    "CEP  LEFT OUTER JOIN CIDADES CID ON (CID.CID_001 = CEP.CID_001)  LEFT OUTER JOIN ESTADOS EST ON (EST.EST_001 = "
    "CID.EST_001)  LEFT OUTER JOIN PAISES PAI ON (PAI.PAI_001 = EST.PAI_001)";
// The dialog call names these columns by position, counted from 0: CID_001 is 0 and stays off the
// list, 1 to 3 are city, state and country. The order here and in acBuscaCidadeExecute must agree.
const char* const kSQLBuscaCidadeEmpresa =
    " SELECT CID.CID_001, CID.CID_002, EST.EST_003, PAI.PAI_002  FROM CIDADES CID  LEFT OUTER JOIN ESTADOS EST ON "
    "(EST.EST_001 = CID.EST_001)  LEFT OUTER JOIN PAISES PAI ON (PAI.PAI_001 = EST.PAI_001)";

// Gives null for a control of another class, such as a check box, and the callers use the result
// directly; pass only controls built as line edits.
QLineEdit* EditEmpresa(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

}  // namespace

// Walks kCamposEmpresa once and makes, names and places one control per row. It also sets
// btBuscaCep and btBuscaCidade, which LigaRegrasEmpresa connects, so it has to run before that
// method.
void TfrmConfiguracao::CriaControlesEmpresa() {
  // Without an open connection the lists fed by a statement stay empty, and the rest of the page
  // is still built.
  const bool conectado = ConexaoPrincipal().isOpen();
  for (const auto& c : kCamposEmpresa) {
    QGridLayout* grade = Extras(c.Pagina);
    const QString caption = QString::fromUtf8(c.Caption);
    QWidget* w = nullptr;
    switch (c.Tipo) {
      case 'B':
        w = new QCheckBox(caption);
        break;
      case 'L': {
        auto* l = new QComboBox;
        const QString itens = QString::fromUtf8(c.Itens);
        if (itens.startsWith("sql:")) {
          TQuery q;
          // The statement's first column becomes the item's value and the second its caption, so a
          // new one must select them in that order, the value being an integer.
          if (conectado && AbreSQL(q, itens.mid(4)))
            for (; !q.Eof(); q.Next()) l->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
        } else {
          // Cuts at the first equals sign: "2=CPF" gives the value 2 and the caption CPF, and a
          // caption may itself contain the sign. The value sits in the item's data, where the
          // document rule reads it; the position would be 1 here.
          for (const QString& par : itens.split('|')) l->addItem(par.section('=', 1), par.section('=', 0, 0).toInt());
        }
        w = l;
        break;
      }
      default: {
        auto* e = new QLineEdit;
        if (c.Tipo == 'S') e->setEchoMode(QLineEdit::Password);
        if (c.Tipo == 'R' || QByteArray(c.Coluna) == "emp_001") e->setReadOnly(true);
        if (c.Mascara) e->setInputMask(QString::fromLatin1(c.Mascara));
        // Money and rates are typed without sign.
        if (c.Tipo == 'F')
          e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
        e->setProperty("tipoEmpresa", QChar(c.Tipo));
        w = e;
      }
    }
    w->setObjectName(c.Coluna);
    controles_.insert(c.Coluna, w);
    empresa_.insert(c.Coluna, true);
    QPushButton* busca = nullptr;
    const QByteArray coluna(c.Coluna);
    if (coluna == "cep_002" || coluna == "cid_001") {
      busca = new QPushButton(QStringLiteral("..."));
      busca->setFixedWidth(32);
      busca->setToolTip(coluna == "cep_002" ? QStringLiteral("Buscar CEP") : QStringLiteral("Buscar cidade"));
      busca->setObjectName(coluna == "cep_002" ? "btBuscaCep" : "btBuscaCidade");
      (coluna == "cep_002" ? btBuscaCep : btBuscaCidade) = busca;
    }
    // The long options of the cash register take a row each, so the page fits.
    AcrescentaCelula(grade, c.Tipo == 'B' || !*c.Caption ? w : Rotulado(caption, w, busca),
                     c.Tipo == 'B' && caption.size() > 60);
  }
  EditEmpresa(Controle("emp_002"))->setMaxLength(80);
  EditEmpresa(Controle("emp_003"))->setMaxLength(80);
}

void TfrmConfiguracao::CriaControlesNFe() {
  QGridLayout* dados = Extras(kEmpresaDadosNFe);
  btLogoTipo = new QPushButton(QStringLiteral("Logotipo..."));
  btLogoTipo->setObjectName("btLogoTipo");
  imLogoTipo = new QLabel;
  imLogoTipo->setObjectName("imLogoTipo");
  imLogoTipo->setFixedSize(240, 120);
  imLogoTipo->setAlignment(Qt::AlignCenter);
  imLogoTipo->setFrameShape(QFrame::StyledPanel);
  // Read once before adding anything, since the first addWidget makes the grid grow and a second
  // rowCount() would put the picture one row below its button.
  const int linha = dados->rowCount();
  dados->addWidget(btLogoTipo, linha, 0, Qt::AlignTop | Qt::AlignLeft);
  dados->addWidget(imLogoTipo, linha, 1, Qt::AlignLeft);

  QGridLayout* geral = Extras(TPaginaChave(pgNFCe, spGeralNFe));
  cbNFCeFormaEmissao = new QComboBox;
  cbNFCeFormaEmissao->setObjectName("cbNFCeFormaEmissao");
  // The position in the list equals the place in the declaration order, teNormal 0 up to teOffLine
  // 8, so inserting a name in the middle shifts the numbers of those after it.
  for (const char* tipo : kTiposEmissaoEmpresa) cbNFCeFormaEmissao->addItem(QString::fromLatin1(tipo));
  cbNFCeFormaEmissao->setEnabled(false);
  geral->addWidget(Rotulado(QStringLiteral("Forma de Emissão"), cbNFCeFormaEmissao), 0, 0);

  btBuscaCFOP = new QPushButton(QStringLiteral("..."));
  btBuscaCFOP->setFixedWidth(32);
  btBuscaCFOP->setObjectName("btBuscaCFOP");
  btBuscaCFOP->setToolTip(QStringLiteral("Buscar CFOP"));
}

// The controls and buttons used here must exist by now. The list is watched through activated,
// which fires on the user's choice and not when code changes it, so reloading the controls does
// not set off the document rule.
void TfrmConfiguracao::LigaRegrasEmpresa() {
  connect(qobject_cast<QComboBox*>(Controle("emp_012")), &QComboBox::activated, this, Evento([this] {
            auto* tipo = qobject_cast<QComboBox*>(Controle("emp_012"));
            auto* doc = EditEmpresa(Controle("emp_004"));
            // The rule below gets only the kind, so the number typed so far is stored in the row
            // first; otherwise the text read back after the mask would be the row's older value.
            Regras.Empresa["emp_004"] = doc->text();
            Regras.AlteraTipoDocumento(tipo->currentData().toInt());
            // From now on the number is typed in the kind's mask.
            doc->setInputMask(TConfiguracaoRegras::MascaraDocumento(tipo->currentData().toInt()));
            doc->setText(Regras.Empresa["emp_004"].toString());
          }));
  connect(EditEmpresa(Controle("cep_002")), &QLineEdit::editingFinished, this, Evento([this] {
            const QString cep = EditEmpresa(Controle("cep_002"))->text();
            // editingFinished also comes when the user merely leaves the field, and again on
            // leaving after Enter. The comparison stops a repeated look-up: AlteraCepEmpresa
            // stores the new code in the row, so the second signal finds both equal.
            if (cep != Regras.Empresa.value("cep_002").toString()) AlteraCepEmpresa(cep);
          }));
  connect(EditEmpresa(Controle("cid_001")), &QLineEdit::editingFinished, this, Evento([this] {
            const QString cidade = EditEmpresa(Controle("cid_001"))->text();
            if (cidade != Regras.Empresa.value("cid_001").toString()) AlteraCidadeEmpresa(cidade);
          }));
  connect(btBuscaCep, &QPushButton::clicked, this, Evento([this] { acBuscaCepExecute(); }));
  connect(btBuscaCidade, &QPushButton::clicked, this, Evento([this] { acBuscaCidadeExecute(); }));
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { acBuscaCFOPExecute(); }));
  connect(btLogoTipo, &QPushButton::clicked, this, Evento([this] { btLogoTipoClick(); }));
}

void TfrmConfiguracao::AlteraCepEmpresa(const QString& cep) {
  if (!Regras.EmpresaAberta()) return;
  // The row takes what is typed elsewhere first, so the look-up changes only the
  // address.
  SalvaValoresXML();
  // After a choice in the dialog the edit still holds the old code, and SalvaValoresXML has just
  // taken the controls into the row; both are therefore set to the new one before the look-up.
  EditEmpresa(Controle("cep_002"))->setText(cep);
  Regras.Empresa["cep_002"] = cep;
  if (Regras.AlteraCep(cep)) RecuperaValoresXML();
}

void TfrmConfiguracao::AlteraCidadeEmpresa(const QString& cidade) {
  if (!Regras.EmpresaAberta()) return;
  SalvaValoresXML();
  try {
    // A blank edit goes in as a null value, not as city 0: " " gives null and " 12 " gives 12.
    Regras.AlteraCidade(cidade.trimmed().isEmpty() ? QVariant() : QVariant(cidade.trimmed().toInt()));
  } catch (const EAbort&) {
    // The row is shown again before the abort goes on, so the edit does not keep a city that the
    // row did not take.
    RecuperaValoresXML();
    throw;
  }
  RecuperaValoresXML();
}

void TfrmConfiguracao::acBuscaCepExecute() {
  if (!Regras.EmpresaAberta()) return;
  Controle("cep_002")->setFocus();
  // Columns count from 0. The value that comes back is used as a postal code, so it must be
  // CEP_002, at position 1, and not the key CEP_001 at 0, which the list leaves out.
  TfrmBuscaRegistro dlg(this, QString::fromLatin1(kSQLBuscaCepEmpresa), {1, 2, 3, 4, 5, 6},
                        {QStringLiteral("CEP"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                         QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")},
                        1, 0, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  if (dlg.Tag == 1) AlteraCepEmpresa(dlg.valor_retorno.toString());
}

void TfrmConfiguracao::acBuscaCidadeExecute() {
  if (!Regras.EmpresaAberta()) return;
  Controle("cid_001")->setFocus();
  TfrmBuscaRegistro dlg(this, QString::fromLatin1(kSQLBuscaCidadeEmpresa), {1, 2, 3},
                        {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")}, 0, 0, {}, 0, 0,
                        false, {});
  ExecutaModal(dlg);
  if (dlg.Tag == 1) AlteraCidadeEmpresa(dlg.valor_retorno.toString());
}

// Unlike the other two searches, this one needs no open company row: the CFOP is put straight into
// its edit and no rule of the row runs.
void TfrmConfiguracao::acBuscaCFOPExecute() {
  QWidget* edit = Controle("EDNFECFOPSAIDAPADRAO");
  edit->setFocus();
  TfrmBuscaRegistro dlg(this, QStringLiteral("select cfop_codigo, cfop_descricao from cfop"), {0, 1},
                        {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 0, 0, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  if (dlg.Tag == 1) EditEmpresa(edit)->setText(dlg.valor_retorno.toString());
}

void TfrmConfiguracao::btLogoTipoClick() {
  const QString arquivo = QFileDialog::getOpenFileName(
      this, QString(), QString(), QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
  // An empty name means the choice was cancelled; going on would make CarregaLogoTipo clear the
  // logo already set.
  if (arquivo.isEmpty()) return;
  CarregaLogoTipo(arquivo);
}

// Shows the picture and tells whether it could. An empty path, a path that is no file and a file
// Qt cannot read all leave the pixmap null, which clears the preview and gives false.
bool TfrmConfiguracao::MostraLogoTipo(const QString& arquivo) {
  QPixmap imagem;
  if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) imagem.load(arquivo);
  if (imagem.isNull()) {
    imLogoTipo->clear();
    return false;
  }
  // The whole picture is fitted into the label's 240 by 120: one of 600 by 200 becomes 240 by 80,
  // and a small one of 60 by 60 grows to 120 by 120.
  imLogoTipo->setPixmap(imagem.scaled(imLogoTipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return true;
}

// The path edit keeps only a file that could be shown; a failed load empties both preview and
// path, so the earlier logo is not kept.
void TfrmConfiguracao::CarregaLogoTipo(const QString& arquivo) {
  auto* caminho = EditEmpresa(Controle("EDLOGOTIPO"));
  if (MostraLogoTipo(arquivo))
    caminho->setText(arquivo);
  else
    caminho->clear();
}
