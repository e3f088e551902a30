#include "uConsCadastros.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "Mensagens.h"
#include "uCadastrosSimples.h"
#include "uConsultaSQL.h"
#include "uDetalheCliente.h"
#include "uDetalheFormaPgto.h"
#include "uDetalheFornecedor.h"
#include "uMenu.h"

TfrmConsCadastro::TfrmConsCadastro(QWidget* sender, Definicao d)
    : TfrmModeloConsultaTabelaUnica(sender, d.sql, d.visiveis, d.filtro, d.captions,
                                    d.padrao_filtro, d.filtro_where, 0, 0),
      def_(std::move(d)) {
  setWindowTitle(def_.caption);
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btAbrirRegistro, &QPushButton::clicked, this, Evento([this] { btAbrirRegistroClick(); }));
}

QString FiltroEmpresa(const QString& campo) {
  return QStringLiteral(" %1=%2").arg(campo).arg(SessaoAtual.iEmp);
}

void TfrmConsCadastro::AbreDetalhe(int id) {
  std::unique_ptr<QDialog> frm = def_.detalhe(this, id);
  ExecutaModal(*frm);
  frm.reset();
  if (id != 0 || def_.atualiza_apos_novo) MontaConsulta();
}

void TfrmConsCadastro::btNovoClick() { AbreDetalhe(0); }

void TfrmConsCadastro::btAbrirRegistroClick() {
  if (!qrConsulta->Active() || !qrConsulta->TemRegistros()) return;
  const QModelIndex atual = cxGrid1->currentIndex();
  const int linha = atual.isValid() ? atual.row() : 0;
  // Every list's key is its first column.
  AbreDetalhe(qrConsulta->Valor(linha, 0).toInt());
}

namespace {

template <class Detalhe>
TfrmConsCadastro::Detalhe CriaDetalhe() {
  return [](QWidget* parent, int id) { return std::make_unique<Detalhe>(parent, id); };
}

template <class Lista>
void AbreLista(QWidget* parent) {
  Lista frm(parent);
  ExecutaModal(frm);
}

}  // namespace

TfrmConsBairro::TfrmConsBairro(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Bairro"),
                                QStringLiteral("select bai_001, emp_001, bai_002, bai_003,sit_001,  "
                                               "fn_situacoes(sit_001) as situacao_desc from bairro"),
                                {0, 2, 3, 5},
                                {0, 2, 3},
                                {QStringLiteral("Código"), QStringLiteral("Bairro"), QStringLiteral("Taxa"),
                                 QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheBairro>()}) {}
void TfrmConsBairro::Abre(QWidget* parent) { AbreLista<TfrmConsBairro>(parent); }

TfrmConsCidade::TfrmConsCidade(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Cidades"),
                                QStringLiteral("select c.cid_001, c.cid_002, c.cid_003, e.est_003 from "
                                               "cidades c join estados e on c.est_001=e.est_001"),
                                {0, 1, 2, 3},
                                {0, 1, 2},
                                {QStringLiteral("Código"), QStringLiteral("Cidade"),
                                 QStringLiteral("Código IBGE"), QStringLiteral("UF")},
                                0,
                                {},
                                CriaDetalhe<TfrmDetalheCidade>(),
                                false}) {}
void TfrmConsCidade::Abre(QWidget* parent) { AbreLista<TfrmConsCidade>(parent); }

TfrmConsUnidade::TfrmConsUnidade(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Unidades de Medida"),
                                QStringLiteral(" select uni_001,uni_002,uni_003 from unidades "),
                                {0, 1, 2},
                                {0, 1, 2},
                                {QStringLiteral("Código"), QStringLiteral("Unidade"), QStringLiteral("Sigla")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheUnidade>()}) {}
void TfrmConsUnidade::Abre(QWidget* parent) { AbreLista<TfrmConsUnidade>(parent); }

TfrmConsCategoria::TfrmConsCategoria(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Categoria"),
                                QStringLiteral("select cat_001,cat_002 from categoria"),
                                {0, 1},
                                {0, 1},
                                {QStringLiteral("Código"), QStringLiteral("Descrição")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheCategoria>()}) {}
void TfrmConsCategoria::Abre(QWidget* parent) { AbreLista<TfrmConsCategoria>(parent); }

TfrmConsOpcionais::TfrmConsOpcionais(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Consulta de Opcionais"),
                                QStringLiteral(" select id_opcional, descricao, valor,  cast(fn_situacoes("
                                               "id_situacao) as varchar(200)) as staus_desc from opcional"),
                                {0, 1, 2, 3},
                                {0, 1, 2},
                                {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor"),
                                 QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("id_empresa")),
                                CriaDetalhe<TfrmDetalheOpcional>()}) {}
void TfrmConsOpcionais::Abre(QWidget* parent) { AbreLista<TfrmConsOpcionais>(parent); }

TfrmConsSetor::TfrmConsSetor(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Setor de Estoque"),
                                QStringLiteral("select id_setor, descricao,  cast(fn_situacoes(id_situacao) "
                                               "as varchar(100)) as situacao  from setor_estoque"),
                                {0, 1, 2},
                                {0, 1},
                                {QStringLiteral("Código"), QStringLiteral("Setor"), QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("id_empresa")),
                                CriaDetalhe<TfrmDetalheSetor>()}) {}
void TfrmConsSetor::Abre(QWidget* parent) { AbreLista<TfrmConsSetor>(parent); }

TfrmConsIBPT::TfrmConsIBPT(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("NCM"),
                                QStringLiteral("select ibpt_001, ncm, descricao from IBPT"),
                                {1, 2},
                                {1, 2},
                                {QStringLiteral("NCM"), QStringLiteral("Descrição")},
                                1,
                                {},
                                CriaDetalhe<TfrmDetalheIBPT>()}) {}
void TfrmConsIBPT::Abre(QWidget* parent) { AbreLista<TfrmConsIBPT>(parent); }

TfrmConsTara::TfrmConsTara(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Tara"),
                                QStringLiteral("select tar_001, emp_001, descricao, peso, sit_001 from tara"),
                                {0, 2},
                                {0, 2},
                                {QStringLiteral("Código"), QStringLiteral("Descrição")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheTara>()}) {}
void TfrmConsTara::Abre(QWidget* parent) { AbreLista<TfrmConsTara>(parent); }

TfrmConsFormaPgto::TfrmConsFormaPgto(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Formas de Pagamento"),
                                QStringLiteral("select for_001, for_002, cast(fn_situacoes(sit_001)  as "
                                               "varchar(100)) as desc_status from formapgto"),
                                {0, 1, 2},
                                {0, 1},
                                {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheFormaPgto>()}) {}
void TfrmConsFormaPgto::Abre(QWidget* parent) { AbreLista<TfrmConsFormaPgto>(parent); }

TfrmConsCliente::TfrmConsCliente(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Clientes"),
                                QStringLiteral("select cli_001, emp_001, Cli_002,  CLI_012, CLI_013, codigo_fidelidade, "
                                               "cidade_desc,  cast(fn_situacoes(SIT_001) as varchar(100)) as "
                                               "situacao from clientes"),
                                {0, 2, 3, 4, 5, 6, 7},
                                {0, 2, 3, 4, 5, 6},
                                {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone 1"),
                                 QStringLiteral("Telefone 2"), QStringLiteral("Cód. Fidelidade"),
                                 QStringLiteral("Cidade"), QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("emp_001")),
                                CriaDetalhe<TfrmDetalheCliente>()}) {}
void TfrmConsCliente::Abre(QWidget* parent) { AbreLista<TfrmConsCliente>(parent); }

TfrmConsFornecedor::TfrmConsFornecedor(QWidget* sender)
    : TfrmConsCadastro(sender, {QStringLiteral("Fornecedores"),
                                QStringLiteral("select id_fornecedor, nome_fantasia, razao_social,  cast(case when "
                                               "tipo_pessoa='J' then 'Jurídica' else 'Física' end as varchar(10)) "
                                               "as tipo_p,  cnpj, cpf, nome_contato1, telefone1, telefone2, "
                                               "celular1,  cast(fn_situacoes(id_situacao) as varchar(100)) as "
                                               "situacao from fornecedor "),
                                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                {0, 1, 2, 4, 5, 6, 7},
                                {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social"),
                                 QStringLiteral("Tipo"), QStringLiteral("CNPJ"), QStringLiteral("CPF"),
                                 QStringLiteral("Contato"), QStringLiteral("Telefone 1"), QStringLiteral("Telefone 2"),
                                 QStringLiteral("Celular"), QStringLiteral("Status")},
                                1,
                                FiltroEmpresa(QStringLiteral("id_empresa")),
                                CriaDetalhe<TfrmDetalheFornecedor>()}) {}
void TfrmConsFornecedor::Abre(QWidget* parent) { AbreLista<TfrmConsFornecedor>(parent); }
