/*
 * Builds the fiscal reports in two layouts: sales documents on portrait pages with a list of
 * product totals per CSOSN, and outgoing invoices on landscape pages. The table of report numbers
 * decides which layout applies, and a number missing from it goes to the invoices.
 * `RelatorioFiscalSelecao` takes the filters from the selector and hands them to
 * `RelatorioFiscal`, which can also be called directly with another fiscal type or CFOP. That
 * function runs the statements and passes the rows to a layout, or returns `std::nullopt` when the
 * main statement yields no data.
 */
#include "uRelatoriosFiscais.h"

#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

using EF = TElementoRelatorio;
constexpr double kLarguraFiscal = 190;  // A4 portrait between the margins

// Each row holds the report number, the fiscal type, the status and the title. The "%s" is
// replaced with the fiscal type the caller passes, which need not be the one in the row. The NFe
// rows have no title because `ModeloNotas` writes its own.
const TRelatorioFiscal kRelatoriosFiscais[] = {
    {6, "SAT", 1, "RELATÓRIO DE CFe EMITIDOS (%s)"},
    {7, "SAT", 2, "RELATÓRIO DE CFe CANCELADOS (%s)"},
    {8, "NFCE", 1, "RELATÓRIO DE CFe EMITIDOS (%s)"},
    {9, "NFCE", 2, "RELATÓRIO DE CFe CANCELADOS (%s)"},
    {10, "ECF", 1, "RELATÓRIO DE CUPONS FISCAIS EMITIDOS (%s)"},
    {11, "ECF", 2, "RELATÓRIO DE CUPONS FISCAIS CANCELADOS (%s)"},
    {23, "MFE", 1, "RELATÓRIO DE CFe EMITIDOS (%s)"},
    {24, "MFE", 2, "RELATÓRIO DE CFe CANCELADOS (%s)"},
    {15, "NFe", 11, ""},
    {16, "NFe", 2, ""},
};

// The documents of a kind and status issued with a key in the period.
QString FiltroDocumentosFiscais() {
  // Shared by the document list and the CSOSN totals, so a change here affects both. It expects
  // the sales table under the alias `v`, and the statement using it must bind `:situacao` and
  // `:tipo_fiscal`. The type is compared without regard to case, so "NFCE" also finds "NFCe".
  return QStringLiteral(
      "where v.emp_001 = :emp and coalesce(v.ven_038, '') <> ''"
      " and v.sit_001 = :situacao"
      " and v.ven_037 >= :dtini and v.ven_037 < :dtfim"
      " and upper(v.tipofiscal) = upper(:tipo_fiscal)");
}

TRelatorio BaseFiscal(const QString& nome, std::shared_ptr<TDadosMemoria> dados) {
  TRelatorio r;
  r.Nome = nome;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  return r;
}

// Uses the portrait width; the landscape layout adds its own footer.
void PaginasFiscal(TRelatorio& r) {
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(EF::Rotulo(0, 1, kLarguraFiscal, 5, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita());
}

// The report keeps `documentos`, but `csosn` is only read here and its values become label texts,
// so that table need not outlive the call. It may be null: the headings of the second list are
// then printed with no rows.
TRelatorio ModeloDocumentos(std::shared_ptr<TDadosMemoria> documentos, const TDadosMemoria* csosn,
                            const QString& titulo, const QString& periodo) {
  TRelatorio r = BaseFiscal(titulo, std::move(documentos));
  r.Variaveis = {{QStringLiteral("sTituloRep"), titulo}, {QStringLiteral("sPeriodo"), periodo}};
  r.Banda(TTipoBanda::CabecalhoPagina, 15)
      .Com(EF::Rotulo(0, 0, kLarguraFiscal, 7, QStringLiteral("[sTituloRep]")).Centro().Negrito().Pontos(12))
      .Com(EF::Rotulo(0, 8, kLarguraFiscal, 5, QStringLiteral("[sPeriodo]")).Centro());
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(EF::Rotulo(0, 0, 28, 5, QStringLiteral("Nº CUPOM")).Negrito())
      .Com(EF::Rotulo(28, 0, 30, 5, QStringLiteral("VALOR")).Negrito().Direita())
      .Com(EF::Rotulo(64, 0, 40, 5, QStringLiteral("DT. EMISSÃO")).Negrito())
      .Com(EF::Rotulo(104, 0, 86, 5, QStringLiteral("CLIENTE")).Negrito());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(EF::CampoDe(0, 0, 28, 5, QStringLiteral("nro_cupom"), TFormato::Texto))
      .Com(EF::CampoDe(28, 0, 30, 5, QStringLiteral("valor"), TFormato::Valor).Direita())
      .Com(EF::CampoDe(64, 0, 40, 5, QStringLiteral("data_emissao"), TFormato::DataHora))
      .Com(EF::CampoDe(104, 0, 86, 5, QStringLiteral("cliente"), TFormato::Texto).EncolheAte(6));
  // The total, then the products per CSOSN as a second list under it.
  const int linhas = csosn ? csosn->Linhas() : 0;
  // The headings end at 19 and each CSOSN row takes 5 more. With 3 rows the band is 35 high and
  // the rows start at 19, 24 and 29, the last ending at 34. `s` refers to the band inside the
  // report, so the rows are added before `PaginasFiscal` adds another band.
  auto& s = r.Banda(TTipoBanda::Sumario, 20 + 5 * linhas)
                .Com(EF::Traco(0, 0.5, kLarguraFiscal))
                .Com(EF::Rotulo(0, 1.5, 28, 5, QStringLiteral("TOTAL")).Negrito())
                .Com(EF::SomaDe(28, 1.5, 30, 5, QStringLiteral("valor")).Negrito().Direita())
                .Com(EF::Rotulo(0, 9, kLarguraFiscal, 5, QStringLiteral("VALORES DE PRODUTOS POR CSOSN ")).Negrito())
                .Com(EF::Rotulo(0, 14, 28, 5, QStringLiteral("CSOSN ")).Negrito())
                .Com(EF::Rotulo(28, 14, 40, 5, QStringLiteral("TOTAL PRODUTOS")).Negrito().Direita());
  if (csosn) {
    const int kc = csosn->Coluna(QStringLiteral("csosn"));
    const int kt = csosn->Coluna(QStringLiteral("total_produtos"));
    for (int l = 0; l < linhas; ++l) {
      const double y = 19 + 5 * l;
      // Products without a CSOSN come as one group with a null code, which prints as a blank label
      // beside its total.
      s.Com(EF::Rotulo(0, y, 28, 5, csosn->Valor(l, kc).toString()))
          .Com(EF::Rotulo(28, y, 40, 5, FormatoBR().FormataValor(csosn->Valor(l, kt).toDouble())).Direita());
    }
  }
  PaginasFiscal(r);
  return r;
}

TRelatorio ModeloNotas(std::shared_ptr<TDadosMemoria> notas, const QString& situacao, const QString& cfop,
                       const QString& periodo) {
  TRelatorio r = BaseFiscal(QStringLiteral("RELATÓRIO DE NOTA FISCAL DE SAÍDA"), std::move(notas));
  r.Papel = TPapel::A4Paisagem;
  // Read after the paper is set, so that the width is that of the landscape page.
  const double l = r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita;
  r.Variaveis = {{QStringLiteral("sSituacao"), situacao},
                 {QStringLiteral("sCFOP"), cfop},
                 {QStringLiteral("sPeriodo"), periodo}};
  r.Banda(TTipoBanda::CabecalhoPagina, 26)
      .Com(EF::Rotulo(0, 0, l, 7, QStringLiteral("RELATÓRIO DE NOTA FISCAL DE SAÍDA")).Centro().Negrito().Pontos(12))
      .Com(EF::Rotulo(0, 9, 100, 5, QStringLiteral("SITUAÇÃO: [sSituacao]")))
      .Com(EF::Rotulo(0, 14, 100, 5, QStringLiteral("CFOP: [sCFOP]")))
      .Com(EF::Rotulo(0, 19, 100, 5, QStringLiteral("PERÍODO: [sPeriodo]")));
  struct Coluna {
    const char* campo;
    const char* titulo;
    double largura;
    TFormato formato;
  };
  // The widths add up to 277, which is the 297 of landscape A4 less 20 for the margins. A wider
  // column has to take its space from another.
  const Coluna colunas[] = {
      {"numero", "NÚMERO", 25, TFormato::Texto},     {"data_emissao", "EMISSÃO", 25, TFormato::Data},
      {"data_saida", "SAÍDA", 25, TFormato::Data},   {"cli_002", "DESTINATÁRIO", 110, TFormato::Texto},
      {"serie", "SÉRIE", 15, TFormato::Texto},       {"cfop", "CFOP", 20, TFormato::Texto},
      {"valor_total", "VALOR", 40, TFormato::Valor}, {"situacao", "SIT", 17, TFormato::Texto},
  };
  // Filled side by side in one loop, so a heading and its field cannot drift apart, and added to
  // the report only afterwards, headings first.
  TBandaRelatorio cabecas, linha;
  cabecas.Tipo = TTipoBanda::CabecalhoColunas;
  cabecas.Altura = 6;
  linha.Tipo = TTipoBanda::Mestre;
  linha.Altura = 5;
  double x = 0, xValor = 0;
  for (const Coluna& c : colunas) {
    const bool direita = c.formato == TFormato::Valor;
    // Amounts are right-aligned, so 3 is taken off the width to keep them clear of the next
    // column. `x` still advances by the full width: the amount starts at 220, ends at 257, and the
    // status begins at 260.
    const double w = direita ? c.largura - 3 : c.largura;
    EF cabeca = EF::Rotulo(x, 0, w, 5, QString::fromUtf8(c.titulo)).Negrito();
    EF campo = EF::CampoDe(x, 0, w, 5, QString::fromLatin1(c.campo), c.formato).EncolheAte(6);
    if (direita) {
      cabeca.Direita();
      campo.Direita();
      // Remembered so that the total in the summary sits under its column; the width of 37 used
      // there is this column's 40 less 3.
      xValor = x;
    }
    // The `string_view` makes this compare the text; two `const char*` would compare addresses.
    // The status is a text column, so the test on the format above does not align it.
    if (c.campo == std::string_view("situacao")) {
      cabeca.Direita();
      campo.Direita();
    }
    cabecas.Com(cabeca);
    linha.Com(campo);
    x += c.largura;
  }
  r.Bandas.push_back(std::move(cabecas));
  r.Bandas.push_back(std::move(linha));
  r.Banda(TTipoBanda::Sumario, 9)
      .Com(EF::Traco(0, 0.5, l))
      .Com(EF::Rotulo(0, 2, 30, 5, QStringLiteral("QUANTIDADE")).Negrito())
      .Com(EF::Contador(30, 2, 20, 5).Negrito())
      .Com(EF::Rotulo(xValor - 30, 2, 28, 5, QStringLiteral("TOTAL")).Negrito().Direita())
      .Com(EF::SomaDe(xValor, 2, 37, 5, QStringLiteral("valor_total")).Negrito().Direita());
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(EF::Rotulo(0, 1, l, 5, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita());
  return r;
}

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be deleted. An unknown
// number gives null, which callers have to check.
const TRelatorioFiscal* RelatorioFiscalDe(int indice) {
  for (const TRelatorioFiscal& f : kRelatoriosFiscais)
    if (f.indice == indice) return &f;
  return nullptr;
}

// True for 15 and 16 and also for numbers outside the table, false for the sales documents such as
// 6. The null test comes first because the second half reads the row.
bool RelatorioDeNotas(int indice) {
  const TRelatorioFiscal* f = RelatorioFiscalDe(indice);
  return !f || QLatin1String(f->tipo) == QLatin1String("NFe");
}

// The shared filter fixes the status and the condition below ties it to the cancellation key, so a
// sale of status 2 without that key is not listed.
TMontadorSQL MontaSqlDocumentosVenda(int situacao, const QString& tipo_fiscal) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select v.numero_cupom as nro_cupom, v.ven_001, v.ven_037 as data_emissao, c.cli_002 as cliente,"
             " v.ven_009 as valor")
      << QStringLiteral("from venda v")
      << QStringLiteral("left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001")
      << FiltroDocumentosFiscais()
      // Closed without a cancellation, or cancelled with its cancellation key.
      << QStringLiteral("and ((coalesce(v.ven_034, '') = '' and v.sit_001 = 1)"
                        " or (coalesce(v.ven_034, '') <> '' and v.sit_001 = 2))")
      << QStringLiteral("order by v.ven_037, v.ven_001");
  sql.Valor(QStringLiteral("situacao"), situacao).Valor(QStringLiteral("tipo_fiscal"), tipo_fiscal);
  return sql;
}

// The CSOSN is read from the product record, not from the sold item, so changing a product's code
// moves its earlier sales to another group. The left join keeps items whose product is not found;
// they fall in the group without a code.
TMontadorSQL MontaSqlCsosn(int situacao, const QString& tipo_fiscal) {
  TMontadorSQL sql;
  sql << QStringLiteral("select m.cso_codigo as csosn, sum(vi.ite_005) as total_produtos")
      << QStringLiteral("from venda v")
      << QStringLiteral("join vendaitem vi on vi.ven_001 = v.ven_001 and vi.emp_001 = v.emp_001")
      << QStringLiteral("left join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001")
      << FiltroDocumentosFiscais()
      // Only sales without a cancellation key, the cancelled reports too.
      << QStringLiteral("and coalesce(v.ven_034, '') = '' and vi.sit_001 in (1, 4)")
      << QStringLiteral("group by m.cso_codigo")
      << QStringLiteral("order by m.cso_codigo");
  sql.Valor(QStringLiteral("situacao"), situacao).Valor(QStringLiteral("tipo_fiscal"), tipo_fiscal);
  return sql;
}

// `where true` lets each later fragment start with "and", whichever filters apply. The status
// letter is 'A' for 11, 'C' for 2 and '-' for the rest, which can appear when no status is
// filtered.
TMontadorSQL MontaSqlNotasSaida(int indice, int cod_cliente, const QString& cfop_rep) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select ns.id_nota_saida, ns.id_cliente, ns.serie, ns.cfop, ns.valor_total, ns.id_situacao,"
             " ns.data_saida, ns.data_emissao, ns.numero, ns.chave_autorizacao, ns.chave_cancelamento,"
             " ns.finalidade, ns.chave_nf_devolvida, ns.id_empresa, c.cli_002, c.tipo_pessoa, c.situacao_ie,"
             " cid.cid_002 as cidade, cf.cfop_descricao,"
             " case ns.id_situacao when 2 then 'C' when 11 then 'A' else '-' end as situacao")
      << QStringLiteral("from nota_saida ns")
      << QStringLiteral("left join clientes c on c.cli_001 = ns.id_cliente and c.emp_001 = ns.id_empresa")
      << QStringLiteral("left join cidades cid on cid.cid_001 = c.cid_001")
      << QStringLiteral("left join cfop cf on cf.cfop_codigo = ns.cfop")
      << QStringLiteral("where true")
      << QStringLiteral("and ns.id_empresa = :emp"
                        " and ns.data_emissao >= cast(:dtini as date) and ns.data_emissao < cast(:dtfim as date)");
  // Report 15 asks for status 11 and 16 for status 2; another number brings all statuses.
  sql.Condicao(indice == 15 || indice == 16, QStringLiteral("and ns.id_situacao = :situacao"),
               QStringLiteral("situacao"), indice == 15 ? 11 : 2);
  // A client code of 0 means all clients, and the text "0" plays the same part for the CFOP below.
  sql.Condicao(cod_cliente > 0, QStringLiteral("and ns.id_cliente = :cod_cliente"), QStringLiteral("cod_cliente"),
               cod_cliente);
  // The CFOP is a value, never text of the statement.
  sql.Condicao(cfop_rep != QLatin1String("0"), QStringLiteral("and ns.cfop = :cfop"), QStringLiteral("cfop"),
               cfop_rep);
  sql << QStringLiteral("order by ns.data_emissao, ns.numero");
  return sql;
}

// The client and the CFOP affect only the invoices; the fiscal type affects only the sales
// documents, where it goes into both statements and the title.
std::optional<TRelatorio> RelatorioFiscal(TRegrasRelatorioVendas& regras, int indice, const QString& tipo_fiscal,
                                          const QString& cfop_rep, int cod_cliente) {
  if (RelatorioDeNotas(indice)) {
    auto notas = regras.Dados(MontaSqlNotasSaida(indice, cod_cliente, cfop_rep));
    if (!notas) return std::nullopt;
    const QString situacao = indice == 15   ? QStringLiteral("Autorizadas")
                             : indice == 16 ? QStringLiteral("Canceladas")
                                            : QString();
    // The "0" that means no CFOP filter is printed as a blank.
    return ModeloNotas(std::move(notas), situacao, cfop_rep == QLatin1String("0") ? QString() : cfop_rep,
                       regras.Periodo());
  }
  // Cannot be null here, since `RelatorioDeNotas` returns true for a number without a row.
  // Changing that rule would require a check at this point.
  const TRelatorioFiscal& f = *RelatorioFiscalDe(indice);
  auto documentos = regras.Dados(MontaSqlDocumentosVenda(f.situacao, tipo_fiscal));
  if (!documentos) return std::nullopt;
  // Not checked like the documents above: a null result only leaves the CSOSN list empty.
  auto csosn = regras.Dados(MontaSqlCsosn(f.situacao, tipo_fiscal));
  // Report 8 with "NFCE" becomes "RELATÓRIO DE CFe EMITIDOS (NFCE)".
  const QString titulo = QString::fromUtf8(f.titulo).replace(QStringLiteral("%s"), tipo_fiscal);
  return ModeloDocumentos(std::move(documentos), csosn.get(), titulo, regras.Periodo());
}

std::optional<TRelatorio> RelatorioFiscalSelecao(TRegrasRelatorioVendas& regras, int indice) {
  const TRelatorioFiscal* f = RelatorioFiscalDe(indice);
  // The selector keeps the CFOP as a number and the statement takes text, so 5102 becomes "5102",
  // and zero or less becomes the "0" that turns the filter off.
  const QString cfop = regras.filtros.cfop > 0 ? QString::number(regras.filtros.cfop) : QStringLiteral("0");
  // A number outside the table passes an empty type, which the invoice branch does not use.
  return RelatorioFiscal(regras, indice, f ? QString::fromLatin1(f->tipo) : QString(), cfop,
                         regras.filtros.cod_cliente);
}
