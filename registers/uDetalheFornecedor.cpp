#include "uDetalheFornecedor.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uRegrasCliente.h"

namespace {

const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99");
const QString kMascaraCPF = QStringLiteral("999.999.999-99");

bool FornecedorVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

TfrmDetalheFornecedor::TfrmDetalheFornecedor(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_fornecedor"), QStringLiteral("id_situacao"), id) {
  setObjectName(QStringLiteral("frmDetalheFornecedor"));
  setWindowTitle(QStringLiteral("Cadastro de Fornecedor"));
  const QString colunas = QStringLiteral(
      "id_empresa, nome_fantasia, razao_social, tipo_pessoa, cnpj, cpf, inscricao_estadual, "
      "inscricao_municipal, endereco_cep, endereco_logradouro, endereco_numero, endereco_complemento, "
      "endereco_bairro, id_cidade, endereco_cidade, endereco_uf, codigo_municipio, codigo_ibge, cnae, "
      "telefone1, telefone2, celular1, celular2, nome_contato1, nome_contato2, email, site, banco, agencia, "
      "conta, observacoes, data_cadastro, id_usuario_cadastro, id_situacao");
  QStringList valores, sets;
  for (const QString& c : colunas.split(QStringLiteral(", "))) {
    valores << QLatin1Char(':') + c;
    sets << c + QStringLiteral(" = :") + c;
  }
  qrCadastro->SQL = QStringLiteral("select id_fornecedor, ") + colunas +
                    QStringLiteral(" from fornecedor where id_fornecedor = :id_fornecedor and id_empresa = :id_empresa");
  // The code shown on the new record was taken from the table's counter and is
  // the one written; RETURNING gives the row's code back to the record.
  qrCadastro->SQLInsert = QStringLiteral("insert into fornecedor (id_fornecedor, ") + colunas +
                          QStringLiteral(") values (:id_fornecedor, ") + valores.join(QStringLiteral(", ")) +
                          QStringLiteral(") returning id_fornecedor");
  qrCadastro->SQLUpdate = QStringLiteral("update fornecedor set id_fornecedor = :id_fornecedor, ") +
                          sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where id_fornecedor = :OLD_id_fornecedor and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from fornecedor where id_fornecedor = :OLD_id_fornecedor and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from fornecedor where id_fornecedor = :OLD_id_fornecedor and id_empresa = :OLD_id_empresa "
      "FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("nome_fantasia"), QStringLiteral("Fornecedor"), true);
  qrCadastro->DefineCampo(QStringLiteral("razao_social"), QStringLiteral("Razão social"), true);
  qrCadastro->DefineCampo(QStringLiteral("tipo_pessoa"), QStringLiteral("Tipo"), true);

  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_fornecedor"));
  Linha(QStringLiteral("Código"), edCodigo);
  edFornecedor = CampoTexto(QStringLiteral("edFornecedor"), QStringLiteral("nome_fantasia"), 100);
  Linha(QStringLiteral("Fornecedor"), edFornecedor);
  edRazaoSocial = CampoTexto(QStringLiteral("edRazaoSocial"), QStringLiteral("razao_social"), 100);
  Linha(QStringLiteral("Razão social"), edRazaoSocial);
  auto* tipo = new QWidget(pnPrincipal);
  tipo->setObjectName(QStringLiteral("cxDBRadioGroup1"));
  auto* h = new QHBoxLayout(tipo);
  rbJuridica = new QRadioButton(QStringLiteral("Jurídica"), tipo);
  rbJuridica->setObjectName(QStringLiteral("rbJuridica"));
  rbFisica = new QRadioButton(QStringLiteral("Física"), tipo);
  rbFisica->setObjectName(QStringLiteral("rbFisica"));
  h->addWidget(rbJuridica);
  h->addWidget(rbFisica);
  Linha(QStringLiteral("Tipo"), tipo);
  for (QRadioButton* rb : {rbJuridica, rbFisica})
    connect(rb, &QRadioButton::clicked, this, Evento([this] { cxDBRadioGroup1Click(); }));
  edCNPJ = CampoDocumento(QStringLiteral("edCNPJ"), QStringLiteral("cnpj"), kMascaraCNPJ);
  connect(edCNPJ, &QLineEdit::editingFinished, this, Evento([this] { qrCadastrocnpjChange(); }));
  Linha(QStringLiteral("CNPJ"), edCNPJ);
  edCPF = CampoDocumento(QStringLiteral("edCPF"), QStringLiteral("cpf"), kMascaraCPF);
  connect(edCPF, &QLineEdit::editingFinished, this, Evento([this] { qrCadastrocpfChange(); }));
  Linha(QStringLiteral("CPF"), edCPF);
  edIE = CampoTexto(QStringLiteral("edIE"), QStringLiteral("inscricao_estadual"), 20);
  Linha(QStringLiteral("Inscrição Estadual"), edIE);
  edIM = CampoTexto(QStringLiteral("edIM"), QStringLiteral("inscricao_municipal"), 20);
  Linha(QStringLiteral("Inscrição municipal"), edIM);
  edCEP = CampoTexto(QStringLiteral("edCEP"), QStringLiteral("endereco_cep"), 9);
  connect(edCEP, &QLineEdit::editingFinished, this, Evento([this] { qrCadastroendereco_cepChange(); }));
  Linha(QStringLiteral("CEP"), edCEP);
  btBuscaCEP = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaCEP->setObjectName(QStringLiteral("btBuscaCEP"));
  connect(btBuscaCEP, &QPushButton::clicked, this, Evento([this] { acBuscaCEPExecute(); }));
  formulario->addRow(QString(), btBuscaCEP);
  edEndereco = CampoTexto(QStringLiteral("edEndereco"), QStringLiteral("endereco_logradouro"), 100);
  Linha(QStringLiteral("Endereço"), edEndereco);
  edNumero = CampoTexto(QStringLiteral("edNumero"), QStringLiteral("endereco_numero"), 20);
  Linha(QStringLiteral("Número"), edNumero);
  edComplemento = CampoTexto(QStringLiteral("edComplemento"), QStringLiteral("endereco_complemento"), 100);
  Linha(QStringLiteral("Complemento"), edComplemento);
  edBairro = CampoTexto(QStringLiteral("edBairro"), QStringLiteral("endereco_bairro"), 100);
  Linha(QStringLiteral("Bairro"), edBairro);
  edIdCidade = CampoNumero(QStringLiteral("edIdCidade"), QStringLiteral("id_cidade"), 0, false);
  connect(edIdCidade, &QLineEdit::editingFinished, this, Evento([this] { qrCadastroid_cidadeChange(); }));
  Linha(QStringLiteral("Código da cidade"), edIdCidade);
  btBuscaCidade = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaCidade->setObjectName(QStringLiteral("btBuscaCidade"));
  connect(btBuscaCidade, &QPushButton::clicked, this, Evento([this] { acBuscaCidadeExecute(); }));
  formulario->addRow(QString(), btBuscaCidade);
  edCidade = CampoTexto(QStringLiteral("edCidade"), QStringLiteral("endereco_cidade"), 100);
  Linha(QStringLiteral("Cidade"), edCidade);
  edUF = CampoTexto(QStringLiteral("edUF"), QStringLiteral("endereco_uf"), 2);
  Linha(QStringLiteral("UF"), edUF);
  const struct {
    const char* nome;
    const char* campo;
    const char* caption;
    int tamanho;
  } simples[] = {
      {"edCodigoMunicipio", "codigo_municipio", "Código do município", 20},
      {"edCodigoIBGE", "codigo_ibge", "Código IBGE", 20},
      {"edCNAE", "cnae", "CNAE", 20},
      {"edTelefone1", "telefone1", "Telefone 1", 20},
      {"edTelefone2", "telefone2", "Telefone 2", 20},
      {"edCelular1", "celular1", "Celular 1", 20},
      {"edCelular2", "celular2", "Celular 2", 20},
      {"edContato1", "nome_contato1", "Nome contato 1", 100},
      {"edContato2", "nome_contato2", "Nome contato 2", 100},
      {"edEmail", "email", "Email", 100},
      {"edSite", "site", "Site", 100},
      {"edBanco", "banco", "Banco", 100},
      {"edAgencia", "agencia", "Agência", 20},
      {"edConta", "conta", "Conta", 20},
  };
  for (const auto& s : simples) {
    QLineEdit* ed = CampoTexto(QString::fromLatin1(s.nome), QString::fromLatin1(s.campo), s.tamanho);
    Linha(QString::fromUtf8(s.caption), ed);
    if (qstrcmp(s.nome, "edTelefone1") == 0) edTelefone1 = ed;
    if (qstrcmp(s.nome, "edEmail") == 0) edEmail = ed;
  }
  mmObservacoes = new QPlainTextEdit(pnPrincipal);
  mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
  Linha(QStringLiteral("Observações"), mmObservacoes);
  connect(mmObservacoes, &QPlainTextEdit::textChanged, this, Evento([this] {
            const QString t = mmObservacoes->toPlainText();
            if (Editando() && Valor(QStringLiteral("observacoes")).toString() != t)
              DefineValor(QStringLiteral("observacoes"), t.isEmpty() ? QVariant() : QVariant(t));
          }));
  auto* edData = CampoChave(QStringLiteral("edDataCadastro"), QStringLiteral("data_cadastro"));
  Linha(QStringLiteral("Data de cadastro"), edData);

  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraDocumentos(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] {
    const bool e = Editando();
    rbJuridica->setEnabled(e);
    rbFisica->setEnabled(e);
    btBuscaCEP->setEnabled(e);
    btBuscaCidade->setEnabled(e);
    mmObservacoes->setReadOnly(!e);
    qrCadastrotipo_pessoaChange();
  });
  AbreRegistro();
  MostraDocumentos();
  qrCadastrotipo_pessoaChange();
}

QLineEdit* TfrmDetalheFornecedor::CampoDocumento(const QString& nome, const QString& campo,
                                                 const QString& mascara) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setMaxLength(mascara.size());
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./ -]*")), ed));
  // Typed through the mask's punctuation, stored as the digits alone.
  connect(ed, &QLineEdit::textChanged, this, Evento([this, campo](const QString& t) {
            if (mostrandoDocumento_ || !Editando()) return;
            const QString d = ApenasDigitos(t);
            mostrandoDocumento_ = true;
            DefineValor(campo, d.isEmpty() ? QVariant() : QVariant(d));
            mostrandoDocumento_ = false;
          }));
  return ed;
}

void TfrmDetalheFornecedor::MostraDocumentos() {
  if (mostrandoDocumento_) return;
  mostrandoDocumento_ = true;
  const QString cnpj = AplicaMascaraDigitos(Valor(QStringLiteral("cnpj")).toString(), kMascaraCNPJ);
  const QString cpf = AplicaMascaraDigitos(Valor(QStringLiteral("cpf")).toString(), kMascaraCPF);
  if (ApenasDigitos(edCNPJ->text()) != ApenasDigitos(cnpj)) edCNPJ->setText(cnpj);
  if (ApenasDigitos(edCPF->text()) != ApenasDigitos(cpf)) edCPF->setText(cpf);
  const QString obs = Valor(QStringLiteral("observacoes")).toString();
  if (mmObservacoes->toPlainText() != obs) mmObservacoes->setPlainText(obs);
  rbJuridica->setChecked(Valor(QStringLiteral("tipo_pessoa")).toString() != QLatin1String("F"));
  rbFisica->setChecked(Valor(QStringLiteral("tipo_pessoa")).toString() == QLatin1String("F"));
  mostrandoDocumento_ = false;
}

void TfrmDetalheFornecedor::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("id_fornecedor"),
              ProximoCodigo(QStringLiteral("fornecedor"), QStringLiteral("id_fornecedor"), SessaoAtual.iEmp,
                            QStringLiteral("id_empresa")));
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("id_usuario_cadastro"), SessaoAtual.iUsuario);
  DefineValor(QStringLiteral("tipo_pessoa"), QStringLiteral("J"));
  DefineValor(QStringLiteral("id_situacao"), 4);
  DefineValor(QStringLiteral("data_cadastro"), QDateTime::currentDateTime());
  cnpjVisto_ = cpfVisto_ = QVariant();
  qrCadastrotipo_pessoaChange();
}

void TfrmDetalheFornecedor::qrCadastroAfterScroll() {
  cnpjVisto_ = Valor(QStringLiteral("cnpj"));
  cpfVisto_ = Valor(QStringLiteral("cpf"));
  MostraDocumentos();
  qrCadastrotipo_pessoaChange();
}

void TfrmDetalheFornecedor::qrCadastrotipo_pessoaChange() {
  const bool aberto = qrCadastro->Active();
  const bool fisica = Valor(QStringLiteral("tipo_pessoa")).toString() == QLatin1String("F");
  edCNPJ->setEnabled(aberto && !fisica);
  edCPF->setEnabled(aberto && fisica);
  edCNPJ->setReadOnly(!Editando());
  edCPF->setReadOnly(!Editando());
}

void TfrmDetalheFornecedor::cxDBRadioGroup1Click() {
  if (!Editando()) return;
  DefineValor(QStringLiteral("tipo_pessoa"), rbFisica->isChecked() ? QStringLiteral("F") : QStringLiteral("J"));
  qrCadastrotipo_pessoaChange();
}

void TfrmDetalheFornecedor::VerificaDocumento(const QString& campo, bool cnpj) {
  if (!Editando()) return;
  QVariant& visto = cnpj ? cnpjVisto_ : cpfVisto_;
  const QVariant v = Valor(campo);
  if (v == visto) return;
  visto = v;
  if (v.isNull()) return;
  const QString nome = cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
  auto desiste = [&] {
    DefineValor(campo, QVariant());
    visto = QVariant();
    Abort();
  };
  const bool valido = cnpj ? ValidaCNPJ(v.toString()) : ValidaCPF(v.toString());
  if (!valido && !PerguntaSimNao(QStringLiteral("O %1 informado é inválido! Deseja continuar com o registro mesmo "
                                                "assim?").arg(nome),
                                 kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    desiste();
  const QString achado = DocumentoDuplicado(
      {QStringLiteral("fornecedor"), campo, QStringLiteral("id_fornecedor"), QStringLiteral("nome_fantasia"),
       QStringLiteral("id_empresa")},
      SessaoAtual.iEmp, Valor(QStringLiteral("id_fornecedor")).toInt(), v.toString());
  if (!achado.isEmpty() &&
      !PerguntaSimNao(QStringLiteral("O %1 informado já está cadastrado para o fornecedor: \r\n").arg(nome) + achado +
                          QStringLiteral("\r\nDeseja continuar com o registro mesmo assim?"),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    desiste();
}

void TfrmDetalheFornecedor::qrCadastrocnpjChange() { VerificaDocumento(QStringLiteral("cnpj"), true); }
void TfrmDetalheFornecedor::qrCadastrocpfChange() { VerificaDocumento(QStringLiteral("cpf"), false); }

void TfrmDetalheFornecedor::qrCadastroendereco_cepChange() {
  if (!Editando()) return;
  const QString cep = Valor(QStringLiteral("endereco_cep")).toString();
  TEnderecoCEP e;
  if (cep.isEmpty() || !BuscaCEP(cep, e)) return;
  auto preenche = [this](const QString& campo, const QVariant& valor) {
    if (FornecedorVazio(Valor(campo)) && !FornecedorVazio(valor)) DefineValor(campo, valor);
  };
  if (Valor(QStringLiteral("id_cidade")).isNull() && e.IdCidade > 0) {
    DefineValor(QStringLiteral("id_cidade"), e.IdCidade);
    qrCadastroid_cidadeChange();
  }
  preenche(QStringLiteral("endereco_logradouro"), e.Logradouro);
  preenche(QStringLiteral("endereco_cidade"), e.Cidade);
  preenche(QStringLiteral("endereco_bairro"), e.Bairro);
  preenche(QStringLiteral("endereco_uf"), e.UF);
}

void TfrmDetalheFornecedor::qrCadastroid_cidadeChange() {
  PreencheCidade(QStringLiteral("id_cidade"), QStringLiteral("endereco_cidade"),
                 QStringLiteral("endereco_uf"));
}

void TfrmDetalheFornecedor::ValidaRegistroFinal() {
  const bool fisica = Valor(QStringLiteral("tipo_pessoa")).toString() == QLatin1String("F");
  const QString campo = fisica ? QStringLiteral("cpf") : QStringLiteral("cnpj");
  if (!FornecedorVazio(Valor(campo))) return;
  Mensagens().Mostra(kTituloAtencao,
                     fisica ? QStringLiteral("O CPF não foi informado!") : QStringLiteral("O CNPJ não foi informado!"),
                     IconeMensagem::Pergunta);
  QLineEdit* ed = fisica ? edCPF : edCNPJ;
  if (ed->isEnabled()) ed->setFocus();
  Abort();
}

void TfrmDetalheFornecedor::acBuscaCEPExecute() {
  if (!Editando()) return;
  edCEP->setFocus();
  TfrmBuscaRegistro dlg(this,
                        QStringLiteral("select c.cep_001, c.cep_002, c.cep_004, c.cep_003, d.cid_002, e.est_003, "
                                       "p.pai_002 from ceps c left join cidades d on d.cid_001 = c.cid_001 "
                                       "left join estados e on e.est_001 = d.est_001 "
                                       "left join paises p on p.pai_001 = e.pai_001"),
                        {1, 2, 3, 4, 5, 6},
                        {QStringLiteral("CEP"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                         QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")},
                        1, 1, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  if (dlg.Tag != 1) return;
  DefineValor(QStringLiteral("endereco_cep"), dlg.valor_retorno.toString());
  qrCadastroendereco_cepChange();
}

void TfrmDetalheFornecedor::acBuscaCidadeExecute() {
  if (!Editando()) return;
  edIdCidade->setFocus();
  TfrmBuscaRegistro dlg(this,
                        QStringLiteral("select c.cid_001, c.cid_002, e.est_003, p.pai_002 from cidades c "
                                       "left join estados e on e.est_001 = c.est_001 "
                                       "left join paises p on p.pai_001 = e.pai_001"),
                        {1, 2, 3}, {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")},
                        0, 1, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  if (dlg.Tag != 1) return;
  DefineValor(QStringLiteral("id_cidade"), dlg.valor_retorno.toInt());
  qrCadastroid_cidadeChange();
}
