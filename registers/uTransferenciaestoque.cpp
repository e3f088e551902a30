/*
 * Moves stock between two sectors of a company, prints a receipt and shows past transfers. The
 * rule functions come first and need no window: they load sectors and items, check an entry, turn
 * it into a line, and store the list in one transaction. The window keeps the sectors, the items
 * of the origin sector, the items matching the typed code, and the lines waiting to be moved. New
 * enables the fields, each insertion adds a checked line, and confirming stores them all, previews
 * the receipt and returns the window to idle. Nothing reaches the database before the
 * confirmation.
 */
#include "uTransferenciaestoque.h"

#include <map>
#include <tuple>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuPosTextoTag.h"
#include "uBuscaRegistro.h"
#include "uConsultaSQL.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// Title shared by the window's warnings and by the question asked before a line is removed.
const QString kTrfAlerta = QStringLiteral("ALERTA");
const QString kTrfCRLF = QStringLiteral("\r\n");

// A data field of the receipt, padded or cut first and made safe for the tag
// text after, so a name can never become a printer command.
QString TrfSeguro(const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); }

void TrfAlerta(const QString& texto) { Mensagens().Mostra(kTrfAlerta, texto, IconeMensagem::Pergunta); }

// The order must match the headers and the rows that MostraTransferencia appends; the last column
// is the one whose click removes a line.
enum ColunaTrfLista { kTrfCodigo, kTrfDescricao, kTrfOrigem, kTrfDestino, kTrfQuantidade, kTrfValor, kTrfExcluir };

}  // namespace

// ---- rules

std::vector<TSetorEstoque> SetoresEstoqueAtivos(QSqlDatabase conexao, int empresa) {
  // The order by id is kept in the combo boxes, where a row number doubles as an index into this
  // list.
  std::vector<TSetorEstoque> r;
  TQuery q(std::move(conexao));
  for (AbreSQL(q,
               QStringLiteral("select id_setor, descricao from setor_estoque where id_empresa = :emp"
                              " and id_situacao = 4 order by id_setor"),
               {empresa});
       !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
  return r;
}

std::vector<TItemEstoque> ItensSetorEstoque(QSqlDatabase conexao, int empresa, const QString& tipo, int setor) {
  // The letter "C" selects ingredients and any other value selects products. It decides the tables
  // here and is copied into each item afterwards.
  const bool ingrediente = tipo == QLatin1String("C");
  const QString sql =
      ingrediente
          ? QStringLiteral("select c.id_composicao, c.descricao, c.codigo_ref, s.quantidade, coalesce(c.valor_custo, 0),"
                           " s.id_setor, false, se.descricao"
                           " from setor_estoque_composicao s"
                           " join composicao c on c.id_composicao = s.id_composicao and c.id_empresa = s.id_empresa"
                           " left join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa"
                           " join setor_estoque se on se.id_setor = s.id_setor and se.id_empresa = s.id_empresa"
                           " where s.id_empresa = :emp and s.id_setor = :setor and c.id_situacao = 4"
                           " order by c.descricao")
          : QStringLiteral("select m.mat_001, m.mat_003, m.mat_004, s.quantidade, coalesce(m.mat_012, 0),"
                           " s.id_setor, m.utiliza_combo, se.descricao"
                           " from setor_estoque_material s"
                           " join materiais m on m.mat_001 = s.id_material and m.emp_001 = s.id_empresa"
                           " join setor_estoque se on se.id_setor = s.id_setor and se.id_empresa = s.id_empresa"
                           " where s.id_empresa = :emp and s.id_setor = :setor and m.utiliza_combo = false"
                           " order by m.mat_003");
  // Both statements deliver eight columns in the same order, so one loop reads either. The
  // ingredient query puts a constant false where products have utiliza_combo, and a missing cost
  // reads as 0.
  std::vector<TItemEstoque> r;
  TQuery q(std::move(conexao));
  for (AbreSQL(q, sql, {empresa, setor}); !q.Eof(); q.Next()) {
    TItemEstoque i;
    i.id_material = q.Fields(0).AsInteger();
    i.descricao_material = q.Fields(1).AsString();
    i.codigo_material = q.Fields(2).AsString();
    i.quantidade = q.Fields(3).AsFloat();
    i.preco = q.Fields(4).AsFloat();
    i.id_setor = q.Fields(5).AsInteger();
    i.utiliza_combo = q.Fields(6).AsBoolean();
    i.descricao_setor = q.Fields(7).AsString();
    i.tipo = ingrediente ? QStringLiteral("C") : QStringLiteral("M");
    r.push_back(std::move(i));
  }
  return r;
}

std::vector<TItemEstoque> FiltraCodigoItem(const std::vector<TItemEstoque>& itens, const QString& codigo) {
  const QString c = codigo.trimmed();
  // A blank code keeps the whole list, so the grid shows all the sector's items. Otherwise the
  // code must match in full, ignoring case: "ab1" finds "AB1" but not "AB10".
  if (c.isEmpty()) return itens;
  std::vector<TItemEstoque> r;
  for (const TItemEstoque& i : itens)
    if (i.codigo_material.compare(c, Qt::CaseInsensitive) == 0) r.push_back(i);
  return r;
}

QString EscolheItemEstoque(QWidget* owner, const QString& tipo, int setor, bool precoVenda) {
  // Both branches build the same search window with their own query and condition, and it is run
  // once below. The condition limits the choice to the session's company and the given sector, so
  // an item picked there has a balance row in that sector.
  std::unique_ptr<TfrmBuscaRegistro> busca;
  if (tipo == QLatin1String("C")) {
    busca = std::make_unique<TfrmBuscaRegistro>(
        owner,
        QStringLiteral("select c.codigo_ref, c.descricao, c.valor_custo, s.quantidade, se.descricao as setor, u.uni_003"
                       " from composicao c"
                       " join setor_estoque_composicao s on s.id_composicao = c.id_composicao and s.id_empresa = c.id_empresa"
                       " join setor_estoque se on se.id_setor = s.id_setor and se.id_empresa = s.id_empresa"
                       " left join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa"),
        QList<int>{0, 1, 2, 3, 4},
        QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor Custo"),
                    QStringLiteral("Quantidade"), QStringLiteral("Setor")},
        0, 1,
        QStringLiteral(" c.id_situacao = 4 and c.id_empresa = %1 and s.id_setor = %2").arg(SessaoAtual.iEmp).arg(setor),
        800, 500, false, QString());
  } else {
    // The precoVenda flag only chooses the price column of the product search: mat_008 when set,
    // otherwise the cost in mat_012. The ingredient search has no such choice and shows the cost.
    busca = std::make_unique<TfrmBuscaRegistro>(
        owner,
        QStringLiteral("select m.mat_001, m.mat_004, m.mat_003, c.cat_002, u.uni_002, %1 from materiais m"
                       " join setor_estoque_material s on s.id_material = m.mat_001 and s.id_empresa = m.emp_001"
                       " left join categoria c on c.cat_001 = m.cat_001 and c.emp_001 = m.emp_001"
                       " left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001")
            .arg(precoVenda ? QStringLiteral("m.mat_008") : QStringLiteral("m.mat_012")),
        QList<int>{1, 2, 3, 4, 5},
        QStringList{QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                    QStringLiteral("Unidade"), QStringLiteral("Preço")},
        1, 1,
        QStringLiteral(" m.sit_001 = 4 and m.utiliza_combo = false and m.emp_001 = %1 and s.id_setor = %2")
            .arg(SessaoAtual.iEmp)
            .arg(setor),
        800, 500, false, QString());
  }
  ExecutaModal(*busca);
  // The result is read while the search window still exists. Without a confirmed choice an empty
  // text goes back, which callers take as nothing chosen.
  return busca->Tag == 1 ? busca->valor_retorno.toString() : QString();
}

bool AutorizaMovimentoSetores(QWidget* owner, int& id_usuario) {
  const QString direito = QStringLiteral("b_permite_transferencia_estoque");
  // The main menu window asks for the password when it exists; otherwise a service object made on
  // the spot asks for the same right. Either way the id of the authorizing user comes back through
  // the reference.
  if (frmMenu) return frmMenu->ConfirmacaoSenha(direito, id_usuario);
  return TServicosMenu(ConexaoPrincipal()).ConfirmacaoSenha(direito, id_usuario, owner);
}

std::optional<TRecusaTransferencia> VerificaItemTransferencia(const TInsercaoTransferencia& i,
                                                              const std::vector<TLinhaTransferencia>& lista) {
  using C = CampoTransferencia;
  // The checks run from the plainest field to the list. Later ones lean on earlier ones, because
  // the sectors are dereferenced and the first match is read further down, so the order can't be
  // changed freely.
  if (i.tipo.isEmpty()) return TRecusaTransferencia{QStringLiteral("CAMPO PRODUTO OU INGREDIENTE NÃO PODE SER VAZIO"), C::Tipo};
  if (!i.origem) return TRecusaTransferencia{QStringLiteral("POR FAVOR PREENCHER O CAMPO SETOR ORIGEM!"), C::Origem};
  if (!i.destino) return TRecusaTransferencia{QStringLiteral("POR FAVOR PREENCHER O CAMPO SETOR DESTINO!"), C::Destino};
  // Written as a negation so that a NaN is refused along with zero and negative numbers.
  if (!(i.quantidade > 0)) return TRecusaTransferencia{QStringLiteral("QUANTIDADE INVÁLIDA!"), C::Quantidade};
  // With a blank code FiltraCodigoItem returns all the items, so without this check the first item
  // of the sector would be taken as the chosen one.
  if (i.codigo.trimmed().isEmpty())
    return TRecusaTransferencia{QStringLiteral("PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO!"), C::Codigo};
  if (i.origem->id_setor == i.destino->id_setor)
    return TRecusaTransferencia{
        QStringLiteral("O SETOR ORIGEM NÃO PODE SER O MESMO DO SETOR DESTINO, POR FAVOR VERIFIQUE OS SETORES"), C::Destino};
  // The first match stands for the typed code from here on, and LinhaTransferencia picks the same
  // one.
  if (i.encontrados.empty()) return TRecusaTransferencia{QStringLiteral("PRODUTO NÃO ENCONTRADO!"), C::Codigo};
  const TItemEstoque& item = i.encontrados.front();
  // Balances keep four decimals: a quantity equal to the balance moves all of it.
  if (i.quantidade - item.quantidade > 1e-9)
    return TRecusaTransferencia{QStringLiteral("A QUANTIDADE A SER TRANSFERIDA É MAIOR QUE O ESTOQUE ATUAL DO PRODUTO!"),
                                C::Quantidade};
  // Products and ingredients live in different tables and may share an id. Keeping one kind per
  // list lets the duplicate check below compare ids alone.
  for (const TLinhaTransferencia& l : lista)
    if (l.tipo_material != i.tipo)
      return TRecusaTransferencia{
          QStringLiteral("O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR, É DIFERENTE DOS PRODUTOS JÁ SELECIONADAS "
                         "PARA TRANSFERÊNCIA\r\nSÓ É POSSÍVEL INSERIR UM TIPO DE MATERIAL POR TRANSFERÊNCIA!"),
          C::Codigo};
  // The same item is refused even from another origin sector. The extra flag makes btInserirClick
  // empty the entry fields, which it does not do for the other refusals.
  for (const TLinhaTransferencia& l : lista)
    if (l.id_produto == item.id_material)
      return TRecusaTransferencia{QStringLiteral("ESSE PRODUTO JÁ FOI TRANSFERIDO, POR FAVOR INSIRA OUTRO PRODUTO!"),
                                  C::Codigo, true};
  return std::nullopt;
}

// Expects an entry that VerificaItemTransferencia has accepted: both sectors must be set and at
// least one item found, since they are read here without a test.
TLinhaTransferencia LinhaTransferencia(const TInsercaoTransferencia& i) {
  const TItemEstoque& item = i.encontrados.front();
  TLinhaTransferencia l;
  // Texts are cut, the code at 40 characters and the names at 50, and copied, so the line no
  // longer depends on the loaded items.
  l.codigo = item.codigo_material.left(40);
  l.descricao = item.descricao_material.left(50);
  l.id_estoque_origem = i.origem->id_setor;
  l.id_estoque_destino = i.destino->id_setor;
  l.estoque_origem = i.origem->descricao.left(50);
  l.estoque_destino = i.destino->descricao.left(50);
  l.qtd_estoque_transferido = i.quantidade;
  // Quantity times the item's cost, rounded to money: 2.5 units at 4.20 give 10.50.
  l.valor_total_produto = ArredondaDinheiro(i.quantidade * item.preco);
  l.id_produto = item.id_material;
  l.tipo_material = i.tipo;
  l.utiliza_combo = item.utiliza_combo;
  return l;
}

QString GravaTransferencia(QSqlDatabase conexao, int empresa, int id_usuario,
                           const std::vector<TLinhaTransferencia>& linhas, const QDateTime& data) {
  // An item that left one sector and never reached the other would be stock lost:
  // the whole transfer commits or nothing does.
  TransacaoBanco t(conexao);
  // The balances were checked against the list as it was read; another station
  // may have moved the same stock since. Each origin balance is locked (in one
  // order, so two transfers never wait on each other crosswise) and checked
  // again against all this transfer takes from it.
  std::map<std::tuple<QString, int, int>, std::pair<double, QString>> retiradas;  // kind, item, sector
  // Quantities are added up per kind, item and origin sector, so two lines of 3 and 4 from one
  // balance are tested as 7 and not one by one. The description is kept for the refusal.
  for (const TLinhaTransferencia& l : linhas) {
    auto& r = retiradas[{l.tipo_material, l.id_produto, l.id_estoque_origem}];
    r.first += l.qtd_estoque_transferido;
    r.second = l.descricao;
  }
  // A map walks its keys in ascending order, whatever order the user typed the lines in, and that
  // is what gives every transfer the same locking order.
  for (const auto& [chave, retirada] : retiradas) {
    const auto& [tipo, item, setor] = chave;
    const bool produto = tipo != QLatin1String("C");
    TQuery q(conexao);
    // The row lock lasts until the transaction ends, so the balance can't change between this
    // check and the movements below. A sector without a row for the item counts as a balance of 0,
    // which refuses any quantity in the list.
    const double saldo =
        AbreSQL(q,
                QStringLiteral("select coalesce(quantidade, 0) from %1 where id_empresa = :emp and %2 = :item"
                               " and id_setor = :setor for update")
                    .arg(produto ? QStringLiteral("setor_estoque_material") : QStringLiteral("setor_estoque_composicao"),
                         produto ? QStringLiteral("id_material") : QStringLiteral("id_composicao")),
                {empresa, item, setor})
            ? q.Fields(0).AsFloat()
            : 0;
    // Balances keep four decimals: a quantity equal to the balance moves all of it.
    if (retirada.first - saldo > 1e-9)
      return QStringLiteral("A QUANTIDADE A SER TRANSFERIDA É MAIOR QUE O ESTOQUE ATUAL DO PRODUTO!") +
             (retirada.second.isEmpty() ? QString() : QStringLiteral("\r\n") + retirada.second) +
             QStringLiteral("\r\nO estoque foi alterado por outra estação; a lista foi mantida.");
  }
  TRotinasEstoque estoque(conexao, empresa, id_usuario);
  // Each line becomes two movements, "S" out of the origin and "E" into the destination. Both get
  // the same quantity and the same date and time, the value by which the history puts the lines of
  // one transfer together.
  for (const TLinhaTransferencia& l : linhas) {
    estoque.MovimentaEstoque(l.id_produto, QStringLiteral("S"), QString(), l.qtd_estoque_transferido, id_usuario, 0, 0,
                             l.tipo_material, false, 0, 0, 0, data, false, l.utiliza_combo, l.id_estoque_origem,
                             l.id_estoque_destino);
    // The entry names the destination as its sector and passes 0 for the other one, while the exit
    // above carries both. The history looks for movements with a destination sector.
    estoque.MovimentaEstoque(l.id_produto, QStringLiteral("E"), QString(), l.qtd_estoque_transferido, id_usuario, 0, 0,
                             l.tipo_material, false, 0, 0, 0, data, false, l.utiliza_combo, l.id_estoque_destino, 0);
  }
  // Comes after the last line's pair of movements; committing inside the loop would let a failure
  // leave half a transfer behind.
  t.Commit();
  return {};
}

QString ReciboTransferencia(const QString& origem, const QString& destino, const QString& responsavel,
                            const QDateTime& data, const std::vector<TLinhaTransferencia>& linhas, int colunas) {
  // The texts between "</" and ">" are commands for the receipt printer, so they are added as they
  // are, while the names pass through TrfSeguro.
  const QString linha = QStringLiteral("</linha_simples>");
  QString t = QStringLiteral("</zera>") + linha + kTrfCRLF;
  t += QStringLiteral("</ce>TRANSFERÊNCIA DE ESTOQUE") + kTrfCRLF;
  t += linha + kTrfCRLF;
  t += QStringLiteral("</ae>ORIGEM: ") + TrfSeguro(origem) + kTrfCRLF;
  t += QStringLiteral("DESTINO: ") + TrfSeguro(destino) + kTrfCRLF;
  t += QStringLiteral("RESPONSÁVEL: ") + TrfSeguro(responsavel) + kTrfCRLF;
  t += QStringLiteral("DATA: ") + data.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + kTrfCRLF;
  t += linha + kTrfCRLF;
  // The heading fills the paper width: on 48 columns, 4 for "ITEM", 34 blanks and 10 for
  // "QUANTIDADE".
  t += QStringLiteral("ITEM") + RepeteCaractere(QStringLiteral(" "), colunas - 14) + QStringLiteral("QUANTIDADE") + kTrfCRLF;
  t += linha + kTrfCRLF;
  // The quantity takes 11 columns and the description the rest, so 48 columns leave 37 for the
  // text. On a paper narrower than 11 the width stops at 0 and does not turn negative.
  const int larguraDescricao = std::max(0, colunas - 11);
  for (const TLinhaTransferencia& l : linhas)
    t += TrfSeguro(AlinhaTexto(l.descricao, QStringLiteral("E"), larguraDescricao, QStringLiteral(" "))) +
         AlinhaTexto(FormatoBR().FormataNumero(l.qtd_estoque_transferido, 3, false), QStringLiteral("D"), 11,
                     QStringLiteral(" ")) +
         kTrfCRLF;
  // Blank lines that leave room to sign above the signature rule.
  t += kTrfCRLF.repeated(6);
  t += linha + QStringLiteral("                 ASSINATURA ") + QStringLiteral("</corte_total>");
  return t;
}

// ---- window

std::unique_ptr<TfrmTransferenciaestoque> TfrmTransferenciaestoque::Cria(QWidget* owner) {
  int usuario = 0;
  // Authorization comes before the window is built; a refusal gives a null pointer, which the
  // caller must test before running it.
  if (!AutorizaMovimentoSetores(owner, usuario)) return nullptr;
  return std::make_unique<TfrmTransferenciaestoque>(owner, usuario);
}

TfrmTransferenciaestoque::TfrmTransferenciaestoque(QWidget* owner, int usuario) : TfrmModelo(owner), id_usuario(usuario) {
  setWindowTitle(QStringLiteral("TRANSFERÊNCIA DE ESTOQUE"));
  setObjectName(QStringLiteral("frmTransferenciaestoque"));
  resize(1000, 620);
  // The name is looked up once for the authorizing user and printed later as the person
  // responsible on the receipt.
  BuscaString(nome_usuario, QStringLiteral("select usu_002 from usuarios where usu_001 = :id"), {}, false, {id_usuario});

  auto* layout = new QVBoxLayout(pnPrincipal);
  pcTransferencia = new QTabWidget(pnPrincipal);
  pcTransferencia->setObjectName(QStringLiteral("pcTransferencia"));
  layout->addWidget(pcTransferencia);

  // ---- first tab
  auto* aba = new QWidget(pcTransferencia);
  auto* la = new QVBoxLayout(aba);
  auto* gbSetores = new QGroupBox(QStringLiteral("SETORES"), aba);
  auto* ls = new QGridLayout(gbSetores);
  cbsetororigem = new QComboBox(gbSetores);
  cbsetororigem->setObjectName(QStringLiteral("cbsetororigem"));
  cbsetordestino = new QComboBox(gbSetores);
  cbsetordestino->setObjectName(QStringLiteral("cbsetordestino"));
  dtpData = new QDateEdit(gbSetores);
  dtpData->setObjectName(QStringLiteral("dtpData"));
  dtpData->setCalendarPopup(true);
  dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  dtTime = new QTimeEdit(gbSetores);
  dtTime->setObjectName(QStringLiteral("dtTime"));
  dtTime->setDisplayFormat(QStringLiteral("HH:mm"));
  ls->addWidget(new QLabel(QStringLiteral("SETOR DE ORIGEM"), gbSetores), 0, 0);
  ls->addWidget(new QLabel(QStringLiteral("SETOR DESTINO"), gbSetores), 0, 1);
  ls->addWidget(new QLabel(QStringLiteral("DATA"), gbSetores), 0, 2);
  ls->addWidget(new QLabel(QStringLiteral("HORA"), gbSetores), 0, 3);
  ls->addWidget(cbsetororigem, 1, 0);
  ls->addWidget(cbsetordestino, 1, 1);
  ls->addWidget(dtpData, 1, 2);
  ls->addWidget(dtTime, 1, 3);
  la->addWidget(gbSetores);

  auto* meio = new QHBoxLayout;
  rgTipoestoque = new QGroupBox(QStringLiteral("TIPO ESTOQUE"), aba);
  rgTipoestoque->setObjectName(QStringLiteral("rgTipoestoque"));
  auto* lt = new QVBoxLayout(rgTipoestoque);
  rbProdutos = new QRadioButton(QStringLiteral("PRODUTOS"), rgTipoestoque);
  rbProdutos->setObjectName(QStringLiteral("rbProdutos"));
  rbIngredientes = new QRadioButton(QStringLiteral("INGREDIENTES"), rgTipoestoque);
  rbIngredientes->setObjectName(QStringLiteral("rbIngredientes"));
  lt->addWidget(rbProdutos);
  lt->addWidget(rbIngredientes);
  meio->addWidget(rgTipoestoque);
  auto* gbProdutos = new QGroupBox(QStringLiteral("PRODUTOS"), aba);
  auto* lp = new QGridLayout(gbProdutos);
  edCodProduto = new QLineEdit(gbProdutos);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  btBuscaProduto = new QPushButton(QStringLiteral("..."), gbProdutos);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  // In a dialog Qt lets Enter press an auto-default button. Turning that off on the buttons leaves
  // Enter to keyPressEvent, which moves to the next field.
  btBuscaProduto->setAutoDefault(false);
  lblDescricao = new QLabel(gbProdutos);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  edQuantidade = new QDoubleSpinBox(gbProdutos);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setDecimals(3);
  edQuantidade->setRange(0, 99999999.999);
  // Lets eventFilter see the field gaining the focus; without it the quantity would not start at
  // 1.
  edQuantidade->installEventFilter(this);
  btInserir = new QPushButton(QStringLiteral("+"), gbProdutos);
  btInserir->setObjectName(QStringLiteral("btInserir"));
  btInserir->setToolTip(QStringLiteral("Inserir item"));
  btInserir->setAutoDefault(false);
  lp->addWidget(new QLabel(QStringLiteral("CÓDIGO PRODUTO"), gbProdutos), 0, 0);
  lp->addWidget(new QLabel(QStringLiteral("QUANTIDADE"), gbProdutos), 0, 3);
  lp->addWidget(edCodProduto, 1, 0);
  lp->addWidget(btBuscaProduto, 1, 1);
  lp->addWidget(lblDescricao, 1, 2);
  lp->addWidget(edQuantidade, 1, 3);
  lp->addWidget(btInserir, 1, 4);
  meio->addWidget(gbProdutos, 1);
  la->addLayout(meio);

  auto* grades = new QHBoxLayout;
  // Makes a read-only grid that selects one whole row at a time. It starts as a child of the first
  // tab, so the history grids are moved to the second tab after they are made.
  auto nova = [aba](const QString& nome) {
    auto* g = new QTableView(aba);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
  };
  grProdutos = nova(QStringLiteral("grProdutos"));
  cdsProdutos = new QStandardItemModel(0, 3, this);
  cdsProdutos->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("QUANTIDADE")});
  grProdutos->setModel(cdsProdutos);
  grTransferencia = nova(QStringLiteral("grTransferencia"));
  cdsTransferencia = new QStandardItemModel(0, 7, this);
  cdsTransferencia->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"),
                                               QStringLiteral("ESTQ ORIGEM"), QStringLiteral("ESTQ DESTINO"),
                                               QStringLiteral("QTDE TRANSFERIDA"), QStringLiteral("VALOR TOTAL"),
                                               QString()});
  grTransferencia->setModel(cdsTransferencia);
  auto* gProdutos = new QGroupBox(QStringLiteral("PRODUTOS"), aba);
  (new QVBoxLayout(gProdutos))->addWidget(grProdutos);
  auto* gDetalhes = new QGroupBox(QStringLiteral("DETALHES DA TRANSFERÊNCIA"), aba);
  (new QVBoxLayout(gDetalhes))->addWidget(grTransferencia);
  grades->addWidget(gProdutos, 2);
  grades->addWidget(gDetalhes, 3);
  la->addLayout(grades, 1);
  auto* botoes = new QHBoxLayout;
  btNovo = new QPushButton(QStringLiteral("NOVO"), aba);
  btNovo->setObjectName(QStringLiteral("btNovo"));
  btConfirmar = new QPushButton(QStringLiteral("CONFIRMAR TRANSFERÊNCIA"), aba);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelarTransferencia = new QPushButton(QStringLiteral("CANCELAR TRANSFERÊNCIA"), aba);
  btCancelarTransferencia->setObjectName(QStringLiteral("btCancelarTransferencia"));
  for (QPushButton* b : {btNovo, btConfirmar, btCancelarTransferencia}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  la->addLayout(botoes);
  pcTransferencia->addTab(aba, QStringLiteral("TRANSFERÊNCIA ESTOQUE"));

  // ---- second tab
  auto* hist = new QWidget(pcTransferencia);
  auto* lh = new QVBoxLayout(hist);
  auto* filtro = new QHBoxLayout;
  cbFiltroSetorOrigem = new QComboBox(hist);
  cbFiltroSetorOrigem->setObjectName(QStringLiteral("cbFiltroSetorOrigem"));
  dtpFiltrodata = new QDateEdit(hist);
  dtpFiltrodata->setObjectName(QStringLiteral("dtpFiltrodata"));
  dtpFiltrodata->setCalendarPopup(true);
  dtpFiltrodata->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  rgFiltroTipoEstoque = new QGroupBox(QStringLiteral("TIPO ESTOQUE"), hist);
  rgFiltroTipoEstoque->setObjectName(QStringLiteral("rgFiltroTipoEstoque"));
  auto* lft = new QHBoxLayout(rgFiltroTipoEstoque);
  rbFiltroProdutos = new QRadioButton(QStringLiteral("PRODUTOS"), rgFiltroTipoEstoque);
  rbFiltroProdutos->setObjectName(QStringLiteral("rbFiltroProdutos"));
  rbFiltroIngredientes = new QRadioButton(QStringLiteral("INGREDIENTES"), rgFiltroTipoEstoque);
  rbFiltroIngredientes->setObjectName(QStringLiteral("rbFiltroIngredientes"));
  lft->addWidget(rbFiltroProdutos);
  lft->addWidget(rbFiltroIngredientes);
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), hist);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  btPesquisar->setAutoDefault(false);
  filtro->addWidget(new QLabel(QStringLiteral("SETOR"), hist));
  filtro->addWidget(cbFiltroSetorOrigem, 1);
  filtro->addWidget(new QLabel(QStringLiteral("DATA"), hist));
  filtro->addWidget(dtpFiltrodata);
  filtro->addWidget(rgFiltroTipoEstoque);
  filtro->addWidget(btPesquisar);
  lh->addLayout(filtro);
  grHistorico = nova(QStringLiteral("grHistorico"));
  grHistorico->setParent(hist);
  grHistoricoItens = nova(QStringLiteral("grHistoricoItens"));
  grHistoricoItens->setParent(hist);
  lh->addWidget(grHistorico, 1);
  lh->addWidget(grHistoricoItens, 1);
  // One query lists the transfers and the other the items of the current one; AbreItensHistorico
  // fills the second from the first.
  qrHistorico = new TConsultaSQL(this);
  qrHistorico->Conexao = ConexaoPrincipal();
  qrHistoricoItens = new TConsultaSQL(this);
  qrHistoricoItens->Conexao = ConexaoPrincipal();
  grHistorico->setModel(qrHistorico);
  grHistoricoItens->setModel(qrHistoricoItens);
  pcTransferencia->addTab(hist, QStringLiteral("ITENS TRANSFERIDOS"));

  // The sector lists: the history filter shares the origin list's current row.
  setores = SetoresEstoqueAtivos(ConexaoPrincipal(), SessaoAtual.iEmp);
  // Rows are added in the order of the sector list, because Setor and CarregaItens use a row
  // number as an index into it. No handler is connected yet, so filling the boxes starts no query.
  for (QComboBox* cb : {cbsetororigem, cbsetordestino, cbFiltroSetorOrigem})
    for (const TSetorEstoque& s : setores) cb->addItem(s.descricao, s.id_setor);
  // The history starts without a sector, and btPesquisarClick asks for one before it searches.
  cbFiltroSetorOrigem->setCurrentIndex(-1);

  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btInserir, &QPushButton::clicked, this, Evento([this] { btInserirClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelarTransferencia, &QPushButton::clicked, this, Evento([this] { btCancelarTransferenciaClick(); }));
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  connect(edCodProduto, &QLineEdit::textChanged, this, Evento([this] { edCodProdutoChange(); }));
  // An index of -1 means no selection and leaves the remembered row alone. The items are reloaded
  // because they belong to the origin sector.
  connect(cbsetororigem, &QComboBox::currentIndexChanged, this, Evento([this](int i) {
            if (i >= 0) linhaOrigem_ = i;
            CarregaItens();
          }));
  // The destination only has to be remembered: the items shown are those of the origin, so nothing
  // is reloaded.
  connect(cbsetordestino, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) linhaDestino_ = i;
  });
  // The filter writes the same remembered row as the origin box, so a sector chosen here also
  // becomes the origin that btNovoClick selects.
  connect(cbFiltroSetorOrigem, &QComboBox::currentIndexChanged, this, Evento([this](int i) {
            if (i >= 0) linhaOrigem_ = i;
            CarregaItens();
          }));
  // Switching a pair of radio buttons fires for the one turned off and the one turned on; reacting
  // only to the latter loads the items once and not twice.
  for (QRadioButton* rb : {rbProdutos, rbIngredientes, rbFiltroProdutos, rbFiltroIngredientes})
    connect(rb, &QRadioButton::toggled, this, Evento([this](bool marcado) {
              if (marcado) CarregaItens();
            }));
  // The grid has no real button: a click on the last column works as one, and the row number says
  // which line is meant.
  connect(grTransferencia, &QTableView::clicked, this, Evento([this](const QModelIndex& i) {
            if (i.column() == kTrfExcluir) btExcluirItemClick(i.row());
          }));

  // Checked after the handlers are connected, so this first choice already loads the items of the
  // remembered sector.
  rbProdutos->setChecked(true);
  rbFiltroProdutos->setChecked(true);
  dtTime->setTime(QTime::currentTime());
  dtpData->setDate(QDate::currentDate());
  dtpFiltrodata->setDate(QDate::currentDate());
  // The column count comes from the same printer profile that the preview is given later, so the
  // receipt is laid out for the paper it is shown on.
  numero_colunas_impressora = ColunasPerfilImpressora(QStringLiteral("CAIXA"));
  Ocioso();
}

// Puts the window at rest: entry and confirmation are locked, only a new transfer can be started,
// and the first tab comes to the front. It changes no data, so callers clear the list themselves.
void TfrmTransferenciaestoque::Ocioso() {
  for (QWidget* w : std::initializer_list<QWidget*>{cbsetororigem, cbsetordestino, btConfirmar, rgTipoestoque, btInserir,
                                                    btCancelarTransferencia, dtpData, dtTime, edCodProduto,
                                                    btBuscaProduto, edQuantidade})
    w->setEnabled(false);
  btNovo->setEnabled(true);
  pcTransferencia->setCurrentIndex(0);
}

// Gives the letters that the item queries, the checks and the stock movements share. An empty text
// means neither button is marked, which VerificaItemTransferencia refuses.
QString TfrmTransferenciaestoque::Tipo() const {
  if (rbProdutos->isChecked()) return QStringLiteral("M");
  if (rbIngredientes->isChecked()) return QStringLiteral("C");
  return {};
}

// A box without a selection, or a row beyond the list, gives no sector; the entry check then turns
// that into a message.
std::optional<TSetorEstoque> TfrmTransferenciaestoque::Setor(const QComboBox* cb) const {
  const int i = cb->currentIndex();
  if (i < 0 || i >= int(setores.size())) return std::nullopt;
  return setores[size_t(i)];
}

void TfrmTransferenciaestoque::CarregaItens() {
  itens.clear();
  // Without a valid sector row or a kind, the list stays empty and no query runs, as happens when
  // the company has no active sector.
  if (linhaOrigem_ >= 0 && linhaOrigem_ < int(setores.size()) && !Tipo().isEmpty())
    itens = ItensSetorEstoque(ConexaoPrincipal(), SessaoAtual.iEmp, Tipo(), setores[size_t(linhaOrigem_)].id_setor);
  // The new items still have to pass through the typed code, so the matches, the description and
  // the grid are rebuilt along with them.
  edCodProdutoChange();
}

void TfrmTransferenciaestoque::edCodProdutoChange() {
  // Filters the items already in memory, so typing causes no query. These matches are also what
  // btInserirClick checks, so the grid and the entry agree.
  encontrados = FiltraCodigoItem(itens, edCodProduto->text());
  // The name appears only for a typed code; with a blank one the first match would merely be the
  // first item of the sector.
  lblDescricao->setText(!edCodProduto->text().trimmed().isEmpty() && !encontrados.empty()
                            ? encontrados.front().descricao_material
                            : QString());
  MostraItens();
}

void TfrmTransferenciaestoque::MostraItens() {
  // Setting the row count to 0 drops the rows and keeps the headers, which clearing the whole
  // model would remove too.
  cdsProdutos->setRowCount(0);
  for (const TItemEstoque& i : encontrados) {
    auto* q = new QStandardItem(FormatoBR().FormataQuantidade(i.quantidade));
    q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cdsProdutos->appendRow({new QStandardItem(i.codigo_material), new QStandardItem(i.descricao_material), q});
  }
}

void TfrmTransferenciaestoque::MostraTransferencia() {
  // Rows are rebuilt in the order of the list, so a row number in the grid is an index into it.
  // Removing a line and choosing the receipt's header both rely on that.
  cdsTransferencia->setRowCount(0);
  for (const TLinhaTransferencia& l : transferencia) {
    auto* q = new QStandardItem(FormatoBR().FormataQuantidade(l.qtd_estoque_transferido));
    auto* v = new QStandardItem(FormatoBR().FormataValor(l.valor_total_produto));
    q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cdsTransferencia->appendRow({new QStandardItem(l.codigo), new QStandardItem(l.descricao),
                                 new QStandardItem(l.estoque_origem), new QStandardItem(l.estoque_destino), q, v,
                                 new QStandardItem(QStringLiteral("Excluir"))});
  }
}

void TfrmTransferenciaestoque::btNovoClick() {
  if (!btNovo->isEnabled()) return;
  // Confirming stays locked until btInserirClick accepts a line.
  btConfirmar->setEnabled(false);
  btInserir->setEnabled(true);
  btCancelarTransferencia->setEnabled(true);
  btNovo->setEnabled(false);
  dtpData->setDate(QDate::currentDate());
  dtTime->setTime(QTime::currentTime());
  for (QWidget* w : std::initializer_list<QWidget*>{dtpData, dtTime, cbsetororigem, cbsetordestino, rgTipoestoque,
                                                    edCodProduto, btBuscaProduto, edQuantidade})
    w->setEnabled(true);
  // Copied first, because selecting a row runs the handlers that write these same members.
  const int origem = linhaOrigem_, destino = linhaDestino_;
  if (origem < cbsetororigem->count()) cbsetororigem->setCurrentIndex(origem);
  if (destino < cbsetordestino->count()) cbsetordestino->setCurrentIndex(destino);
  // Qt sends no change signal when the row is already current, so the items are loaded here in any
  // case, with the balances as they are now.
  CarregaItens();
  edCodProduto->setFocus();
}

void TfrmTransferenciaestoque::btInserirClick() {
  if (!btInserir->isEnabled()) return;
  // The entry is gathered into one struct, with its own copy of the matches, so the rules can
  // judge it without reading widgets.
  TInsercaoTransferencia i;
  i.tipo = Tipo();
  i.origem = Setor(cbsetororigem);
  i.destino = Setor(cbsetordestino);
  i.quantidade = edQuantidade->value();
  i.codigo = edCodProduto->text();
  i.encontrados = encontrados;
  if (const auto recusa = VerificaItemTransferencia(i, transferencia)) {
    TrfAlerta(recusa->mensagem);
    // Only some refusals empty the fields; in the others what was typed stays there to be
    // corrected.
    if (recusa->limpa) {
      edCodProduto->clear();
      edQuantidade->setValue(0);
      lblDescricao->clear();
    }
    // The rules name a field by its enum value, and here it becomes the widget that gets the focus
    // once the message is closed.
    QWidget* campo = nullptr;
    switch (recusa->campo) {
      case CampoTransferencia::Tipo: campo = rbProdutos; break;
      case CampoTransferencia::Origem: campo = cbsetororigem; break;
      case CampoTransferencia::Destino: campo = cbsetordestino; break;
      case CampoTransferencia::Quantidade: campo = edQuantidade; break;
      case CampoTransferencia::Codigo: campo = edCodProduto; break;
    }
    FocaCampo(campo);
    return;
  }
  // Clearing the code below fires its change handler, which replaces the matches with the full
  // list. The line is built from the copy in the entry before that.
  transferencia.push_back(LinhaTransferencia(i));
  MostraTransferencia();
  edCodProduto->clear();
  edQuantidade->setValue(0);
  lblDescricao->clear();
  edCodProduto->setFocus();
  btConfirmar->setEnabled(true);
}

void TfrmTransferenciaestoque::btExcluirItemClick(int linha) {
  // The row comes from a click, so it is tested against the list before it is used as an index.
  if (linha < 0 || linha >= int(transferencia.size())) return;
  if (!PerguntaSimNao(QStringLiteral("DESEJA REALMENTE EXCLUIR ESSE PRODUTO?"), kTrfAlerta, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  // Removing the last line does not lock the confirm button; btConfirmarClick tests for an empty
  // list itself.
  transferencia.erase(transferencia.begin() + linha);
  MostraTransferencia();
  FocaCampo(edCodProduto);
}

void TfrmTransferenciaestoque::btCancelarTransferenciaClick() {
  // With nothing in the list there is nothing to lose, so the question is skipped. The default
  // answer is No, so a stray Enter discards nothing.
  if (!transferencia.empty() &&
      PerguntaSimNao(QStringLiteral("DESEJA DESCARTAR A TRANSFERÊNCIA DOS ITENS SELECIONADOS?"), QStringLiteral("ATENÇÃO"),
                     IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    transferencia.clear();
    MostraTransferencia();
  }
  Ocioso();
  dtpData->setDate(QDate::currentDate());
  // If ingredients were marked, this reloads the list with products through the toggle handler; if
  // products already were, nothing fires.
  rbProdutos->setChecked(true);
}

void TfrmTransferenciaestoque::btConfirmarClick() {
  if (!btConfirmar->isEnabled()) return;
  const QDateTime data(dtpData->date(), dtTime->time());
  if (transferencia.empty()) {
    MostraInformacao(QStringLiteral("NÃO EXISTE PRODUTOS A SEREM TRANSFERIDOS"), QString());
    return;
  }
  // A time field can't be empty, so 00:00 stands for not filled in, and a transfer can't be dated
  // exactly at midnight.
  if (dtTime->time() == QTime(0, 0)) {
    MostraAviso(QStringLiteral("O CAMPO HORARIO NÃO PODE SER VAZIO,POR FAVOR PREENCHA O HORÁRIO DA TRANSFERÊNCIA"),
                kTrfAlerta);
    dtTime->setFocus();
    return;
  }
  // The header names the sectors of the row current now.
  const QModelIndex atual = grTransferencia->currentIndex();
  // This is a reference into the list, not a copy, so the receipt must be built before the list is
  // cleared. With no current row the first line supplies the sector names.
  const TLinhaTransferencia& cabecalho =
      transferencia[size_t(atual.isValid() && atual.row() < int(transferencia.size()) ? atual.row() : 0)];
  // An empty result means the transfer is committed. Any text is a refusal, and the window stays
  // open for entry.
  if (const QString recusa = GravaTransferencia(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario, transferencia, data);
      !recusa.isEmpty()) {
    MostraAviso(recusa, kTrfAlerta);
    CarregaItens();  // the balances as they now are; the list stays to be corrected
    return;
  }
  // The stock has already been moved here, so whatever is done with the receipt preview does not
  // change the transfer.
  const QString recibo = ReciboTransferencia(cabecalho.estoque_origem, cabecalho.estoque_destino, nome_usuario, data,
                                             transferencia, numero_colunas_impressora);
  {
    // The inner block destroys the preview before the success message appears.
    TfrmVisualizaRelatorioTexto preview(this, recibo, QStringLiteral("CAIXA"));
    ExecutaModal(preview);
  }
  TrfAlerta(QStringLiteral("PRODUTOS TRANSFERIDOS COM SUCESSO!"));
  transferencia.clear();
  MostraTransferencia();
  // Read again, because the balances in memory date from before the transfer.
  CarregaItens();
  // The history is searched again only if a search was made before; otherwise the call could warn
  // about a missing sector nobody asked for. Ocioso comes last and brings the first tab back.
  if (historicoAberto_) btPesquisarClick();
  Ocioso();
}

void TfrmTransferenciaestoque::btBuscaProdutoClick() {
  if (!edCodProduto->isEnabled() || Tipo().isEmpty() || linhaOrigem_ >= int(setores.size())) return;
  // The last argument asks for the cost, the same price the transfer lines are valued with.
  const QString codigo = EscolheItemEstoque(this, Tipo(), setores[size_t(linhaOrigem_)].id_setor, false);
  if (codigo.isEmpty()) return;
  // Setting the text runs the change handler, so the matches and the description are ready before
  // the quantity gets the focus.
  edCodProduto->setText(codigo);
  if (edQuantidade->isEnabled()) edQuantidade->setFocus();
}

void TfrmTransferenciaestoque::btPesquisarClick() {
  const int i = cbFiltroSetorOrigem->currentIndex();
  if (i < 0 || i >= int(setores.size())) {
    MostraInformacao(QStringLiteral("SETOR NÃO INFORMADO!"), kTrfAlerta);
    cbFiltroSetorOrigem->setFocus();
    return;
  }
  const bool ingrediente = rbFiltroIngredientes->isChecked();
  // The table name is one of two fixed texts, as a name can't be passed as a parameter; the sector
  // and the dates go in as parameters.
  const QString tabela = ingrediente ? QStringLiteral("movimento_estoque_composicao") : QStringLiteral("movimentoestoque");
  qrHistorico->Close();
  // Grouping by time stamp, sectors and user folds the movements of one transfer into a single
  // row, however many items it had.
  qrHistorico->SQL = {QStringLiteral(
      "select m.data, to_char(m.data, 'DD/MM/YYYY') as dia, to_char(m.data, 'HH24:MI:SS') as horario,"
      " so.descricao as estoque_origem, sd.descricao as estoque_destino, u.usu_002 as usuario,"
      " m.id_setor, m.id_setor_destino"
      " from %1 m"
      " left join setor_estoque so on so.id_empresa = m.id_empresa and so.id_setor = m.id_setor"
      " left join setor_estoque sd on sd.id_empresa = m.id_empresa and sd.id_setor = m.id_setor_destino"
      " left join usuarios u on u.usu_001 = m.id_usuario"
      " where m.id_setor_destino is not null and m.id_empresa = :emp and m.data >= :inicio and m.data < :fim"
      " and m.id_setor = :setor"
      " group by m.data, so.descricao, sd.descricao, u.usu_002, m.id_setor, m.id_setor_destino"
      " order by m.data").arg(tabela)};
  // The day is a half-open range: for 10/03 it runs from 10/03 00:00 up to, but not including,
  // 11/03 00:00, so the last second of the day is covered.
  qrHistorico->Params = {{QStringLiteral("emp"), SessaoAtual.iEmp},
                         {QStringLiteral("inicio"), QDateTime(dtpFiltrodata->date(), QTime(0, 0))},
                         {QStringLiteral("fim"), QDateTime(dtpFiltrodata->date().addDays(1), QTime(0, 0))},
                         {QStringLiteral("setor"), setores[size_t(i)].id_setor}};
  qrHistorico->Open();
  // Columns 0, 6 and 7, the raw time stamp and the two sector ids, are not listed for display, but
  // AbreItensHistorico reads them to find the items.
  MostraColunasConsulta(*grHistorico, *qrHistorico, {1, 2, 3, 4, 5},
                        {QStringLiteral("DATA"), QStringLiteral("HORÁRIO"), QStringLiteral("ESTOQUE ORIGEM"),
                         QStringLiteral("ESTOQUE DESTINO"), QStringLiteral("USUÁRIO RESPONSÁVEL PELA TRANSFERÊNCIA")});
  historicoAberto_ = true;
  // The grid keeps its selection model between searches, so the handler is connected once;
  // connecting at each search would open the items several times per row change.
  if (!historicoConectado_) {
    historicoConectado_ = true;
    connect(grHistorico->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Evento([this] { AbreItensHistorico(); }));
  }
  if (qrHistorico->TemRegistros()) grHistorico->setCurrentIndex(qrHistorico->index(0, 1));
  // Called directly as well, because no row change is signalled when the search finds nothing or
  // the same row stays current.
  AbreItensHistorico();
}

void TfrmTransferenciaestoque::AbreItensHistorico() {
  qrHistoricoItens->Close();
  const QModelIndex atual = grHistorico->currentIndex();
  // Without an open query, a record or a current row there is no transfer to detail, so the items
  // of the previous one are removed.
  if (!qrHistorico->Active() || !qrHistorico->TemRegistros() || !atual.isValid()) {
    qrHistoricoItens->clear();
    return;
  }
  // The totals in both queries multiply the moved quantity by the item's present cost, so they
  // follow later cost changes and may differ from the value shown when the transfer was made.
  const bool ingrediente = rbFiltroIngredientes->isChecked();
  // The items of the chosen header row: the same time stamp and the same sectors.
  qrHistoricoItens->SQL = {
      ingrediente
          ? QStringLiteral("select c.codigo_ref as codigo, c.descricao, m.quantidade,"
                           " m.quantidade * coalesce(c.valor_custo, 0) as valor_total"
                           " from movimento_estoque_composicao m"
                           " join composicao c on c.id_composicao = m.id_composicao and c.id_empresa = m.id_empresa"
                           " where m.id_setor_destino is not null and m.id_empresa = :emp and m.data = :data"
                           " and m.id_setor = :setor and m.id_setor_destino = :destino"
                           " order by m.id_movimento_estoque_composicao")
          : QStringLiteral("select mt.mat_004 as codigo, mt.mat_003 as descricao, m.quantidade,"
                           " m.quantidade * coalesce(mt.mat_012, 0) as valor_total"
                           " from movimentoestoque m"
                           " join materiais mt on mt.mat_001 = m.id_material and mt.emp_001 = m.id_empresa"
                           " where m.id_setor_destino is not null and m.id_empresa = :emp and m.data = :data"
                           " and m.id_setor = :setor and m.id_setor_destino = :destino"
                           " order by m.id_movimentoestoque")};
  // The raw time stamp is used and not the day and time texts, which stop at whole seconds and
  // could miss an exact match.
  qrHistoricoItens->Params = {{QStringLiteral("emp"), SessaoAtual.iEmp},
                              {QStringLiteral("data"), qrHistorico->Valor(atual.row(), 0)},
                              {QStringLiteral("setor"), qrHistorico->Valor(atual.row(), 6)},
                              {QStringLiteral("destino"), qrHistorico->Valor(atual.row(), 7)}};
  qrHistoricoItens->Open();
  MostraColunasConsulta(*grHistoricoItens, *qrHistoricoItens, {0, 1, 2, 3},
                        {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("QUANTIDADE"),
                         QStringLiteral("VALOR TOTAL")});
}

// Each time the field gains the focus the quantity goes back to 1, also when the user returns to
// it, so a number typed earlier has to be typed again.
bool TfrmTransferenciaestoque::eventFilter(QObject* obj, QEvent* e) {
  // Entering the quantity starts it at one unit.
  if (obj == edQuantidade && e->type() == QEvent::FocusIn) edQuantidade->setValue(1);
  // The event still goes on to the base class, so the field receives the focus as usual.
  return TfrmModelo::eventFilter(obj, e);
}

void TfrmTransferenciaestoque::keyPressEvent(QKeyEvent* e) {
  // Enter works like Tab here. Returning without calling the base class keeps the key from having
  // its usual effect on the window.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
