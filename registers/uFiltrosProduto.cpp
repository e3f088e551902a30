/*
 * Checks the user's product right, fills a category combo and finds products by picker or typed
 * code. Each function runs its own query and keeps no state between calls; the user and company
 * come from SessaoAtual, except for the combo, whose caller passes the company. Picker and look-up
 * both work with mat_004, so a picked code can be looked up as if typed.
 */
#include "uFiltrosProduto.h"

#include <QComboBox>
#include <QVariant>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uMenu.h"
#include "uMenuServicos.h"

void VerificaAcessoProdutos() {
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_acesso_produtos from usuarios where usu_001 = :usu"), {}, false,
               {SessaoAtual.iUsuario});
  // Without a main menu, a temporary TServicosMenu on the main connection makes the same check.
  if (frmMenu)
    frmMenu->VerificaPermissaoAcesso(acesso);
  else
    TServicosMenu(ConexaoPrincipal()).VerificaPermissaoAcesso(acesso);
}

void PreencheCategoriasFiltro(QComboBox& combo, int empresa) {
  combo.clear();
  TQuery q;
  // The column ordem keeps "(TODAS)" first whatever the category names; cat_001 travels as item
  // data.
  for (AbreSQL(q,
               QStringLiteral("select * from (select null as cat_001, cast('(TODAS)' as varchar(40)) as cat_002, 0 as ordem"
                              " union all select cat_001, cat_002, 1 as ordem from categoria where emp_001 = :emp) c"
                              " order by ordem, cat_002"),
               {empresa});
       !q.Eof(); q.Next())
    combo.addItem(q.Fields(1).AsString(), q.Fields(0).Value());
  combo.setCurrentIndex(0);
}

QString EscolheCodigoProduto(QWidget* owner, bool semCombos) {
  QString filtro = QStringLiteral(" m.sit_001 = 4 and m.emp_001 = %1").arg(SessaoAtual.iEmp);
  if (semCombos) filtro += QStringLiteral(" and m.utiliza_combo = false");
  // mat_001 is selected but not shown: the listed columns start at index 1, mat_004.
  TfrmBuscaRegistro busca(
      owner,
      QStringLiteral("select m.mat_001, m.mat_004, m.mat_003, c.cat_002, coalesce(s.quantidade, 0) as estoque,"
                     " u.uni_002, m.mat_008 from materiais m"
                     " left join categoria c on c.emp_001 = m.emp_001 and c.cat_001 = m.cat_001"
                     " left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001"
                     " left join setor_estoque_material s on s.id_material = m.mat_001 and s.id_empresa = m.emp_001"
                     " and s.id_setor = m.id_setor"),
      {1, 2, 3, 4, 5, 6},
      {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"), QStringLiteral("Qtd. Estoque"),
       QStringLiteral("Unidade"), QStringLiteral("Preço")},
      1, 1, filtro, 800, 500, false, {});
  ExecutaModal(busca);
  // Tag is 1 only after a pick; anything else counts as cancelled.
  return busca.Tag == 1 ? busca.valor_retorno.toString() : QString();
}

QString DescricaoProdutoCodigo(const QString& codigo, bool semCombos) {
  // A blank field returns before the query, so leaving it empty raises no warning.
  if (codigo.trimmed().isEmpty()) return {};
  QString nome;
  BuscaString(nome,
              QStringLiteral("select mat_003 from materiais where emp_001 = :emp and mat_004 = :codigo") +
                  (semCombos ? QStringLiteral(" and utiliza_combo = false") : QString()),
              QStringLiteral("Produto"), true, {SessaoAtual.iEmp, codigo.trimmed()});
  return nome;
}
