#include "uImportaIBPT.h"

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuIBPTax.h"

QString DescricaoIBPT(const QString& descricao) { return descricao.trimmed().left(255).toUpper(); }

TResultadoImportacaoIBPT ImportaItensIBPT(const TVURuIBPTaxRegistros& itens,
                                          const std::function<void(int)>& progresso) {
  TResultadoImportacaoIBPT r;
  TransacaoBanco transacao;
  TQuery q;
  // xmax is 0 on a freshly inserted row version and set on an updated one.
  DefineSQL(q,
            "insert into ibpt (descricao, ex, tabela, aliqfednacional, aliqfedimportado, aliqestadual, "
            "aliqmunicipal, ncm) values (:descricao, :ex, :tabela, :nacional, :importado, :estadual, :municipal, "
            ":ncm) on conflict (ncm) do update set descricao = excluded.descricao, ex = excluded.ex, "
            "tabela = excluded.tabela, aliqfednacional = excluded.aliqfednacional, "
            "aliqfedimportado = excluded.aliqfedimportado, aliqestadual = excluded.aliqestadual, "
            "aliqmunicipal = excluded.aliqmunicipal returning (xmax = 0) as inserido");
  for (int i = 0; i < itens.Count(); ++i) {
    const TVURuIBPTaxRegistro& item = *itens[i];
    q.ParamByName("descricao").Value = QVariant(DescricaoIBPT(QString::fromStdString(item.Descricao)));
    q.ParamByName("ex").Value = QVariant(QString::fromStdString(item.Excecao));
    q.ParamByName("tabela").Value = QVariant(int(item.Tabela));
    q.ParamByName("nacional").Value = QVariant(item.FederalNacional);
    q.ParamByName("importado").Value = QVariant(item.FederalImportado);
    q.ParamByName("estadual").Value = QVariant(item.Estadual);
    q.ParamByName("municipal").Value = QVariant(item.Municipal);
    q.ParamByName("ncm").Value = QVariant(QString::fromStdString(item.NCM));
    q.Open();
    if (q.Fields(0).AsBoolean())
      ++r.Inseridos;
    else
      ++r.Atualizados;
    if (progresso) progresso(i + 1);
  }
  q.Close();
  transacao.Commit();
  AtualizaEstatisticas({QStringLiteral("ibpt")});
  return r;
}
