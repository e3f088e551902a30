/*
 * Locates the product images on disk and, apart from that, totals a product's monthly sales from
 * the database. The folder from PastaImagensProduto can be passed to the listing and to the hint
 * text.
 */
#include "uRegrasImagemProduto.h"

#include <QDir>

#include "Funcao_DB.h"
#include "uCaminhos.h"
#include "uFuncoes.h"

QString PastaImagensProduto() { return CaminhoPrograma(QStringLiteral("Imagens\\produto\\")); }

QStringList ImagensProduto(const QString& pasta) {
  QStringList caminhos;
  const QString base = IncluiBarraFinal(pasta);
  // The listing gives bare names, so the folder is put in front of each to make a usable path.
  for (const QString& nome : ListaArquivos(base + QStringLiteral("*.png"))) caminhos << base + nome;
  return caminhos;
}

QString InformacaoImagensProduto(const QString& pasta) {
  return QStringLiteral("Formato obrigatório: PNG\nDimensões ideais: 64 x 64\nPasta de imagens:\n%1")
      .arg(QDir::toNativeSeparators(pasta));
}

// Months follow the opening date of the cash register, not a date of the sale. Run in June 2025,
// the window starts on 1 June 2024, so up to 13 labels can appear.
std::vector<TVendaMensal> VendasMensaisProduto(QSqlDatabase conexao, int empresa, int produto) {
  TQuery q(std::move(conexao));
  // A sale counts once per cash register it went through, however many
  // movements it has there.
  AbreSQL(q,
          QStringLiteral(
              "select to_char(cx.data_abertura, 'MM/YYYY') as mes_ano, sum(vi.ite_002) as qtde_total_item, "
              "vi.mat_001, cx.id_empresa "
              "from (select distinct id_caixa, id_venda from caixaitem where id_empresa = :emp and "
              "id_venda is not null) ci "
              "join vendaitem vi on vi.ven_001 = ci.id_venda and vi.emp_001 = :emp "
              "and vi.sit_001 not in (0, 1, 2, 3) "
              "join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001 "
              "join caixa cx on cx.id_caixa = ci.id_caixa and cx.id_empresa = :emp "
              "join venda v on v.ven_001 = ci.id_venda and v.emp_001 = :emp "
              "where vi.mat_001 = :produto "
              "and cx.data_abertura >= date_trunc('month', current_date) - interval '1 year' "
              "group by 1, vi.mat_001, cx.id_empresa order by to_char(cx.data_abertura, 'MM/YYYY') collate \"C\""),
          {empresa, produto});
  std::vector<TVendaMensal> meses;
  // Months without sales have no entry. The order is that of the label text, month first: 01/2025
  // comes before 06/2024.
  for (; !q.Eof(); q.Next()) meses.push_back({q.Fields(0).AsString(), q.Fields(1).AsFloat()});
  return meses;
}
