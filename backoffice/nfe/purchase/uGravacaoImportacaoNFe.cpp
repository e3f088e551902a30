// The NF-e import's last step: the reviewed note written as a purchase invoice
// and posted at once.
//
// Everything is one transaction: the CFOP, the header, the items with the tax
// profile of their products, the references, the instalments and the posting.
// A failure anywhere leaves no note, no stock, no payable and no new CFOP. The
// duplicate check runs inside it with the supplier's row locked, so two
// stations (or a double click) importing the same note write it once; the
// unique access key of the company's purchase notes backs it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uLancamentoNotaEntrada.h"
#include "uRegrasImportacaoNFe.h"

namespace {

const QString kDuplicada = QStringLiteral(
    "select 1 from nota_entrada where id_empresa = :emp and ((id_fornecedor = :forn and numero = :numero and "
    "serie = :serie and extract(year from data_emissao) = :ano) or (:chave <> '' and chave_autorizacao = :chave)) "
    "limit 1");

QVariantList ParametrosDuplicada(int empresa, const TNotaImportacao& h) {
  return {empresa, h.id_fornecedor_interno.value_or(0), h.numero, h.serie, h.data_emissao.date().year(),
          h.chave_autorizacao.isNull() ? QString("") : h.chave_autorizacao};
}

double M(double v) { return ArredondaDinheiro(v); }

// An empty text is stored as null, as typed notes store it.
QJsonValue T(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

QJsonValue Opcional(const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

}  // namespace

bool TImportacaoNFe::NotaJaCadastrada() {
  if (!cdsNotaEntrada) return false;
  TQuery q(conexao_);
  return AbreSQL(q, kDuplicada, ParametrosDuplicada(empresa_, *cdsNotaEntrada));
}

TResultadoGravacaoImportacao TImportacaoNFe::GravaNota() {
  TResultadoGravacaoImportacao r;
  id_nota = 0;
  if (!cdsNotaEntrada) {
    r.situacao = TResultadoGravacaoImportacao::SemNota;
    return r;
  }
  // A note addressed to someone else is never written.
  if (!DestinatarioEhEmpresa()) {
    r.situacao = TResultadoGravacaoImportacao::OutroDestinatario;
    return r;
  }
  int nota = 0;
  const TNotaImportacao& h = *cdsNotaEntrada;
  const QVariant nuloInt(QMetaType(QMetaType::Int)), nuloTexto(QMetaType(QMetaType::QString));
  const auto opt = [&](const std::optional<int>& v) { return v ? QVariant(*v) : nuloInt; };
  const auto texto = [&](const QString& s) { return s.isEmpty() ? nuloTexto : QVariant(s); };

  TransacaoBanco t(conexao_);
  {
    // The supplier's row is the lock every import of its notes takes.
    TQuery q(conexao_);
    if (!h.id_fornecedor_interno ||
        !AbreSQL(q,
                 QStringLiteral("select id_fornecedor from fornecedor where id_fornecedor = :forn and "
                                "id_empresa = :emp for update"),
                 {*h.id_fornecedor_interno, empresa_})) {
      t.Commit();
      r.situacao = TResultadoGravacaoImportacao::FornecedorNaoEncontrado;
      return r;
    }
    if (AbreSQL(q, kDuplicada, ParametrosDuplicada(empresa_, h))) {
      t.Commit();
      r.situacao = TResultadoGravacaoImportacao::JaCadastrada;
      return r;
    }
  }

  // Another station may add the same CFOP meanwhile: the first one stays. A
  // note without items has none to add.
  if (!h.cfop.isEmpty())
    Executa(QStringLiteral("insert into cfop (cfop_codigo, cfop_descricao, cfop_descritivonf) select :cfop, "
                           ":natureza, :natureza where not exists (select 1 from cfop where cfop_codigo = :digitos) "
                           "on conflict do nothing"),
            {h.cfop, h.natureza_operacao.isEmpty() ? QString("") : h.natureza_operacao, SomenteDigitos(h.cfop)});

  {
    TQuery q(conexao_);
    try {
      AbreSQL(q,
              QStringLiteral(
                  "insert into nota_entrada (id_empresa, id_fornecedor, id_usuario, id_situacao, numero, data_emissao, "
                  "data_entrada, cfop, serie, valor_icms, valor_base_icms, valor_icms_sub, valor_base_icms_sub, "
                  "valor_frete, valor_seguro, valor_ipi, valor_despesas, valor_desconto, valor_total, valor_produtos, "
                  "valor_icms_retido, valor_pis, valor_cofins, chave_autorizacao, info_complementar, numero_fatura, "
                  "tipo_pagamento, id_transportador, transp_numero_volumes, transp_quantidade_volumes, transp_especie, "
                  "transp_marca, transp_peso_liquido, transp_peso_bruto, transp_modalidade, transp_placa_numero, "
                  "transp_placa_uf, transp_rntc) values (:emp, :forn, :usuario, 0, :numero, :emissao, localtimestamp, "
                  ":cfop, :serie, :icms, :base_icms, :icms_sub, :base_icms_sub, :frete, :seguro, :ipi, :despesas, "
                  ":desconto, :total, :produtos, 0, :pis, :cofins, :chave, :info, :fatura, :tipo_pagamento, "
                  ":transportador, :numero_volumes, :quantidade_volumes, :especie, :marca, :peso_liquido, :peso_bruto, "
                  ":modalidade, :placa, :placa_uf, :rntc) returning id_nota_entrada"),
              {empresa_, *h.id_fornecedor_interno, id_usuario_nota, h.numero, h.data_emissao.date(),
               h.cfop.isNull() ? QString("") : h.cfop, h.serie, M(h.valor_icms), M(h.valor_base_icms),
               M(h.valor_icms_sub), M(h.valor_base_icms_sub), M(h.valor_frete), M(h.valor_seguro), M(h.valor_ipi),
               M(h.valor_despesas), M(h.valor_desconto), M(h.valor_total), M(h.valor_produtos), M(h.valor_pis),
               M(h.valor_cofins), texto(h.chave_autorizacao), texto(h.info_complementar), texto(h.numero_fatura),
               h.tipo_pagamento, opt(h.id_transportador_interno), texto(h.transp_numero_volumes),
               h.transp_quantidade_volumes, texto(h.transp_especie), texto(h.transp_marca), h.transp_peso_liquido,
               h.transp_peso_bruto, h.transp_modalidade, texto(h.transp_placa), texto(h.transp_placa_uf),
               texto(h.transp_rntc)});
    } catch (const EDatabaseError& e) {
      // The same key written meanwhile by a station that matched the issuer to
      // another supplier row (it held another lock): the company's unique key
      // refused this one, and the transaction goes back.
      if (e.Codigo() == QLatin1String("23505") &&
          e.Mensagem().contains(QLatin1String("nota_entrada_chave_autorizacao"))) {
        r.situacao = TResultadoGravacaoImportacao::JaCadastrada;
        return r;
      }
      erro_sql = e.Parametros();
      throw;
    }
    nota = q.Fields(0).AsInteger();
  }

  // Items, references and instalments each in one statement, numbered 1..n in
  // the order of their tables.
  QJsonArray itens, refs, dups, produtos;
  int item = 0;
  for (const TItemImportacao& it : cdsNotaEntradaItem) {
    const bool produto = it.tipo_item == QLatin1String("M");
    if (produto && it.id_produto_interno) produtos.append(*it.id_produto_interno);
    itens.append(Linha({{"id_nota_entrada", nota}, {"id_empresa", empresa_}, {"item", ++item},
                        {"id_material", produto ? Opcional(it.id_produto_interno) : QJsonValue()},
                        {"codigo_fornecedor", T(it.codigo)}, {"descricao_fornecedor", T(it.descricao)},
                        {"codigo_ean", T(it.codigo_ean)}, {"cst", Opcional(it.cst_icms)}, {"cfop", T(it.cfop)},
                        {"quantidade", it.qtde_frac}, {"peso_unitario_liquido", 0}, {"peso_unitario_bruto", 0},
                        {"valor_unitario", it.vlr_frac}, {"valor_total", M(it.valor_total)},
                        {"valor_frete", M(it.valor_frete)}, {"valor_seguro", M(it.valor_seguro)},
                        {"valor_despesas", M(it.valor_despesas)}, {"icms_aliq", it.icms_aliq},
                        {"icms_aliq_reducao", it.icms_aliq_reducao}, {"valor_base_icms", M(it.valor_base_icms)},
                        {"valor_icms", M(it.valor_icms)}, {"icms_aliq_sub", it.icms_aliq_sub},
                        {"valor_base_icms_sub", M(it.valor_base_icms_sub)}, {"valor_icms_sub", M(it.valor_icms_sub)},
                        {"valor_icms_isento", 0}, {"valor_icms_nao_trib", 0}, {"valor_desconto", M(it.valor_desconto)},
                        {"tipo_ipi", 0}, {"ipi_aliq", it.ipi_aliq}, {"pis_aliq", it.pis_aliq},
                        {"cofins_aliq", it.cofins_aliq}, {"valor_base_ipi", M(it.valor_base_ipi)},
                        {"valor_base_pis_cofins", M(it.valor_base_pis_cofins)}, {"valor_ipi", M(it.valor_ipi)},
                        {"id_situacao", 4}, {"ncm", T(it.ncm)}, {"valor_pis", M(it.valor_pis)},
                        {"valor_cofins", M(it.valor_cofins)}, {"unidade", T(it.unidade)}, {"serial", QJsonValue()},
                        {"numeracao", QJsonValue()}, {"complemento_descricao", T(it.complemento_descricao)},
                        {"cest", T(it.cest)}, {"csosn", Opcional(it.csosn)}, {"cst_pis", Opcional(it.cst_pis)},
                        {"cst_cofins", Opcional(it.cst_cofins)}, {"mvast", it.mvast}, {"margem", it.margem},
                        {"valor_venda", M(it.valor_venda)},
                        {"id_composicao", produto ? QJsonValue() : Opcional(it.id_produto_interno)},
                        {"tipo_item", T(it.tipo_item)}}));
  }
  item = 0;
  for (const TDocRefImportacao& d : cdsDocRef)
    refs.append(Linha({{"id_nota_entrada", nota}, {"id_empresa", empresa_}, {"item", ++item}, {"tipo_doc", d.tipo_doc},
                       {"chave_nfe", T(d.chave_nfe)}, {"numero_ecf", Opcional(d.numero_ecf)},
                       {"numero_cupom_ecf", Opcional(d.numero_cupom_ecf)}, {"id_situacao", 4}}));
  item = 0;
  for (const TDuplicataImportacao& d : cdsDuplicata)
    dups.append(Linha({{"id_nota_entrada", nota}, {"id_empresa", empresa_}, {"item", ++item},
                       {"numero_duplicata", d.numero_duplicata.isNull() ? QString("") : d.numero_duplicata},
                       // An instalment without a due date falls due on the note's emission.
                       {"data_vencimento", (d.data_vencimento.isValid() ? d.data_vencimento : h.data_emissao.date())
                                               .toString(Qt::ISODate)},
                       {"valor", M(d.valor)}, {"id_situacao", 4}}));
  InsereLinhas(QStringLiteral("nota_entrada_item"), itens);
  // The sale tax profile a product bought from this issuer takes, matched or
  // created by the import alike.
  if (!produtos.isEmpty()) {
    const bool normal = regime_fornecedor == 2;
    Executa(
                         QStringLiteral("update materiais set orm_codigo = 0, pis_codigo_saida = 49, "
                                        "cof_codigo_saida = 49, cfop_consumidor = :cfop, cst_consumidor = :cst, "
                                        "cso_codigo = :csosn where emp_001 = :emp and mat_001 in (select "
                                        "cast(value as integer) from json_array_elements_text(cast(:ids as json)))"),
                         {normal ? QStringLiteral("5405") : QStringLiteral("5102"), normal ? 60 : 0,
                          normal ? 500 : 102, empresa_, Json(produtos)});
  }
  InsereLinhas(QStringLiteral("nota_entrada_doc_referenciado"), refs);
  InsereLinhas(QStringLiteral("nota_entrada_duplicata"), dups);

  // The posting joins this transaction: its failure takes the note with it.
  TLancamentoNotaEntrada lancamento(conexao_, empresa_, id_usuario_nota);
  const TResultadoLancamentoNota lancada = lancamento.Lanca(nota, id_usuario_nota);
  t.Commit();
  AtualizaEstatisticas({QStringLiteral("materiais"), QStringLiteral("nota_entrada"),
                        QStringLiteral("nota_entrada_item"), QStringLiteral("fornecedor")},
                       conexao_);
  id_nota = nota;
  r.situacao = TResultadoGravacaoImportacao::Importada;
  r.id_nota = nota;
  r.aviso_lancamento = lancada.Aviso();
  return r;
}
