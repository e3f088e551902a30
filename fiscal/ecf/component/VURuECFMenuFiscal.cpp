// The PAF-ECF fiscal menu: the fiscal-memory readings printed or written to a
// file, the legal-layout files of the fiscal memory and of the MFD, the binary
// files with their EAD line beside them, and the four reports printed as one
// management report. Every text file written ends with the EAD signature; the
// readings and files run no grand-total check of their own (the printer's own
// operations do what they need), the reports but the DAV list do.

#include "VURuECFMenuFiscal.h"

#include <filesystem>
#include <fstream>

#include "VURuAAC.h"
#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

namespace fs = std::filesystem;

// printf's "%N.2n": two decimals, thousands grouped, right-aligned in at least
// N columns (never cut). Receipts use the Brazilian separators whatever the
// station's settings.
std::string ValorN(double Valor, int Largura) {
  const std::string t = FormatFloat(",0.00", Valor, FormatoBrasileiro());
  // ValorN(1234.5, 12) gives "1.234,50" behind four blanks. Padding is worked out only when the
  // text is shorter than the width, since the subtraction is unsigned and would otherwise wrap.
  return static_cast<int>(t.size()) >= Largura ? t : std::string(static_cast<std::size_t>(Largura) - t.size(), ' ') + t;
}

std::string SeisDigitos(int n) {
  char b[32];
  // At least six digits with zeros in front: 42 gives "000042", while 1234567 keeps all seven.
  std::snprintf(b, sizeof b, "%6.6d", n);
  return b;
}

void Cabecalho(TStringList& l, const std::string& Titulo) {
  l.Add("</linha_dupla>");
  l.Add("<ce>" + Titulo + "</ce>");
  l.Add("</linha_dupla>");
  l.Add("");
}

// The name after the last folder separator of either system.
std::string SemPasta(const std::string& Nome) {
  const std::size_t p = Nome.find_last_of("/\\");
  return p == std::string::npos ? Nome : Nome.substr(p + 1);
}

void AcrescentaQuebrado(TStringList& l, const std::string& Texto, int Colunas) {
  TStringList q;
  q.SetText(QuebrarTextoPalavras(Texto, Colunas));
  for (const std::string& linha : q.Lines) l.Add(linha);
}

bool MesmaChaveDiaria(const TVURuECFFormaPagamento& A, const TVURuECFFormaPagamento& B) {
  // Date, description and document type together make the daily key. The two texts are compared
  // without regard to case, the date exactly, so a differing time part would make a separate key.
  return A.Data == B.Data && AnsiSameText(A.Descricao, B.Descricao) && AnsiSameText(A.TipoDoc, B.TipoDoc);
}

TVURuECFFormaPagamento* Acha(TVURuECFFormasPagamento& Lista, const TVURuECFFormaPagamento& F, bool PorDia) {
  // Scans from the start and returns the first match. The entry remains the list's own, so the
  // caller may change its Total in place but must not free it; null means the key is new.
  for (int i = 0; i < Lista.Count(); ++i) {
    TVURuECFFormaPagamento* x = Lista[i];
    if (PorDia ? MesmaChaveDiaria(*x, F) : AnsiSameText(x->Descricao, F.Descricao)) return x;
  }
  return nullptr;
}

// Sums the entries by key; a new key keeps its first entry's texts and date.
void Acumula(TVURuECFFormasPagamento& Destino, const TVURuECFFormasPagamento& Origem, bool PorDia) {
  // Destino is added to, not cleared, so it has to start empty for a plain sum. "Dinheiro" 10.00
  // and "DINHEIRO" 5.00 of the same day and type end as one entry of 15.00 named "Dinheiro".
  // Without PorDia the date and type copied below are just those of the first entry met.
  for (int i = 0; i < Origem.Count(); ++i) {
    const TVURuECFFormaPagamento& f = *Origem[i];
    if (TVURuECFFormaPagamento* x = Acha(Destino, f, PorDia)) {
      x->Total += f.Total;
      continue;
    }
    TVURuECFFormaPagamento* n = Destino.New();
    n->Data = f.Data;
    n->Descricao = f.Descricao;
    n->Total = f.Total;
    n->TipoDoc = f.TipoDoc;
  }
}

// ---- The configuration report's tables ----

std::string TextoFuncionamento(int v) {
  // The colon is part of the text, so a value outside the table returns nothing and the dotted
  // label prints without one. The two functions below work the same way.
  switch (v) {
    case 0: return ": Stand-Alone";
    case 1: return ": Em Rede";
    case 2: return ": Parametrizável";
    default: return "";
  }
}

std::string TextoDesenvolvimento(int v) {
  switch (v) {
    case 0: return ": Comercializável";
    case 1: return ": Exclusivo-Próprio";
    case 2: return ": Exclusivo-Terceirizado";
    default: return "";
  }
}

std::string TextoIntegracao(int v) {
  switch (v) {
    case 0: return ": Retaguarda";
    case 1: return ": Sistema PED";
    case 2: return ": Ambos";
    case 3: return ": Não Integrado";
    default: return "";
  }
}

// One printed requirement: a new section when Secao is set, a requirement
// heading when Requisito is set, up to two texts written as they stand, then
// the text padded with dots before its S or N.
struct TRequisitoPaf {
  const char* Secao;
  const char* Requisito;
  const char* Texto1;
  const char* Texto2;
  const char* Pontilhado;
  // A member pointer rather than a value: the table is fixed, and the report reads the flag from
  // whatever object it is given, with Info.*r.Flag.
  bool TVURuECFInfoPaf::*Flag;
};

// Rows print in this order. A row without Secao or Requisito falls under the heading last printed,
// so moving a row can put it under the wrong heading or leave others without theirs.
const TRequisitoPaf kRequisitos[] = {
    {"<n>PARÂMETROS PARA NÃO CONCOMITÂNCIA</n>", "<n>Req IV</n>", "ITEM 2: Realiza registros de pré-venda", nullptr,
     "conforme definido no inciso II do art. 1º", &TVURuECFInfoPaf::RealizaPreVenda},
    {nullptr, nullptr, "ITEM 3: Emitir DAV, impresso em equip. não", nullptr,
     "fiscal, conf. defin. no inciso III do art.1º", &TVURuECFInfoPaf::RealizaDAVNaoFiscal},
    {nullptr, nullptr, "ITEM 4: Emite DAV, impresso no ECF, como", "Relat. Ger.,conforme defin. no inciso",
     "III do art.1º", &TVURuECFInfoPaf::RealizaDAVECF},
    {nullptr, nullptr, "ITEM 6: Registro de lançamento de mesa ou", nullptr, "conta de cliente",
     &TVURuECFInfoPaf::RealizaLancamentoMesa},
    {nullptr, "<n>Req VI</n>", "ITEM 2: imprime o DAV conforme o modelo", nullptr, "constante no Anexo II",
     &TVURuECFInfoPaf::DAVConfAnexoII},
    {"<n>OFICINA DE CONSERTO</n>", "<n>Req. XLI</n>", nullptr, nullptr, "ITEM 1: Emite DAV-OS para serviços",
     &TVURuECFInfoPaf::RealizaDAVOS},
    {"<n>APLICAÇÕES ESPECIAIS</n>", "<n>Req. VII</n>", "ITEM 20: Tabela de Indice Técnico", nullptr, "de Producao",
     &TVURuECFInfoPaf::IndiceTecnicoProd},
    {nullptr, "<n>Req. XXXVII</n>", nullptr, nullptr, "ITEM 1: Bar,Restaurante e Similares",
     &TVURuECFInfoPaf::BarSimilarECFRestaurante},
    {nullptr, "<n>Req. XXXVIII-A</n>", nullptr, nullptr, "ITEM 1: Bar,Restaurante e Similar c/ balança",
     &TVURuECFInfoPaf::BarSimilarBalanca},
    {nullptr, "<n>Req. XXXIX</n>", "ITEM 1: Usa impressora não fiscal no ambiente", nullptr, "ambiente de produção",
     &TVURuECFInfoPaf::UsaImpressoraNaoFiscal},
    {nullptr, "<n>Req. XL</n>", "ITENS 1 e 2: Imprime DAV descriminando a", nullptr, "fórmula manipulada",
     &TVURuECFInfoPaf::DAVDiscrFormula},
    {"<n>REVENDA COMBUSTÍVEL</n>", "<n>Req. XXXII</n>", "ITEM 1: Acumula por dia, o volume de cada", nullptr,
     "combustível", &TVURuECFInfoPaf::AcumulaVolumeDiario},
    {nullptr, nullptr, "ITEM 2: Armazena os encerrantes inicial", nullptr, "e final a cada abastecimento",
     &TVURuECFInfoPaf::ArmazenaEncerranteIniFinal},
    {nullptr, "<n>REQ XXXIII</n>", "ITENS 1 e 2: Emite controle de encerrantes", nullptr,
     "após a Redução Z e Leitura X", &TVURuECFInfoPaf::EmiteContrEncerrAposREDZLEIX},
    {nullptr, "<n>REQ XXXV</n>", nullptr, nullptr, "ITEM 1: PAF integrado com bombas",
     &TVURuECFInfoPaf::IntegradoComBombas},
    {nullptr, nullptr, "ITEM 3: Cria um abastecimento em caso de", nullptr, "divergência de encerrantes",
     &TVURuECFInfoPaf::CriaAbastDivergEncerrante},
    {nullptr, "<n>Requisito XXXVI-A</n>", "ITEM 1: impede registro venda com valor", nullptr, "zerado ou negativo",
     &TVURuECFInfoPaf::ImpedeVendaVlrZero},
    {nullptr, "<n>REQ XXXVI-B</n>", "ITENS 1, 2, 3 e 4: possui cadastro da(s)", nullptr, "placa(s) da(s) bomba(s)",
     &TVURuECFInfoPaf::CadastroPlacaBomba},
    {"<n>CRITÉRIOS POR UNIDADE FEDERADA</n>", "<n>Req. XVII</n>", "ITEM 1 alinea b: emissão de documento", nullptr,
     "fiscal por PED", &TVURuECFInfoPaf::EmitePED},
    {nullptr, "<n>REQ XVIII</n>", "ITEM 1 - Tela de Consulta de Produtos", nullptr,
     "Alinea a: Totalização dos valores da lista", &TVURuECFInfoPaf::TotalizaValoresLista},
    {nullptr, nullptr, nullptr, nullptr, "Alinea b: Transf. das info em Pré-venda", &TVURuECFInfoPaf::TransfPreVenda},
    {nullptr, nullptr, nullptr, nullptr, "Alinea c: Transf. das info em DAV", &TVURuECFInfoPaf::TransfDAV},
    {nullptr, "<n>REQ. XXII</n>", nullptr, nullptr, "ITEM 7 Alinea b: Recompõe valor GT", &TVURuECFInfoPaf::RecompoeGT},
    {nullptr, nullptr, nullptr, nullptr, "ITEM 8 Recompõe Número Série", &TVURuECFInfoPaf::RecompoeNumSerie},
    {nullptr, "<n>Req. VIII-A</n>", nullptr, nullptr, "ITEM 2 : MINAS LEGAL", &TVURuECFInfoPaf::MinasLegal},
    {nullptr, nullptr, nullptr, nullptr, "ITEM 2A: CUPOM MANIA", &TVURuECFInfoPaf::CupomMania},
    {nullptr, nullptr, nullptr, nullptr, "ITEM 2B: NOTA LEGAL", &TVURuECFInfoPaf::NotaLegalDF},
    {nullptr, nullptr, nullptr, nullptr, "ITEM 2C: PARAIBA LEGAL", &TVURuECFInfoPaf::ParaibaLegal},
    {nullptr, "<n>REQUISITO XIV</n>", nullptr, nullptr, "ITEM 4: TROCO EM CARTÃO", &TVURuECFInfoPaf::TrocoEmCartao},
};

}  // namespace

// ---- The reports' lines ----

TStringList LinhasRelMeiosPagamento(TVURuECFFormasPagamento& FormasPagamento, const std::string& Titulo, int Indice,
                                    int Colunas) {
  // Sums in two passes: first by day, description and type for the daily blocks, then those sums
  // by description alone for the general totals.
  TStringList l;
  l.Add("");
  // Only an index below 1 gets the title block; the caller passes the same index on to
  // RelatorioGerencial.
  if (Indice < 1) Cabecalho(l, "MEIOS DE PAGAMENTO");
  const bool comTitulo = !Trim(Titulo).empty();
  if (comTitulo) l.Add(Centralizar(Titulo, Colunas));

  // Sorts the caller's list itself, not a copy, so its order is changed on return. The order also
  // decides which entry's texts a sum keeps.
  FormasPagamento.Ordenar();
  TVURuECFFormasPagamento diario;
  Acumula(diario, FormasPagamento, true);
  // The loop below opens a block whenever the date changes, so entries of one day must stand
  // together; unsorted, a day could get several blocks and subtotals.
  diario.Ordenar();

  // Fixed widths that add up to 48: 16 + 24 + 8 here, 15 + 1 + 19 + 1 + 12 in the rule and in the
  // detail lines. Colunas is used for the centred lines only.
  const std::string colunas = CompletarDireita("Identificação", 16) + CompletarDireita("Tipo", 24) + "Valor R$";
  const std::string regua = std::string(15, '-') + " " + std::string(19, '-') + " " + std::string(12, '-');
  double subtotal = 0;
  // Writes the running sum and sets it back to zero, which is what keeps one day's amount out of
  // the next.
  auto blocoSubtotal = [&] {
    l.Add("</linha_simples>");
    l.Add("Sub-Total" + std::string(27, ' ') + ValorN(subtotal, 12));
    l.Add("");
    l.Add("");
    subtotal = 0;
  };
  TDateTime atual = 0;
  for (int i = 0; i < diario.Count(); ++i) {
    const TVURuECFFormaPagamento& f = *diario[i];
    if (f.Data != atual) {
      if (atual > 0) blocoSubtotal();
      atual = f.Data;
      if (atual > 0) {
        l.Add("");
        l.Add("<n>DATA DE ACUMULAÇÃO: " + FormatDateTime("dd/mm/yyyy", atual, FormatoBrasileiro()) + "</n>");
      }
      l.Add(colunas);
      l.Add(regua);
    }
    l.Add(CompletarDireita(f.Descricao, 15) + " " + CompletarDireita(f.TipoDoc, 19) + " " + ValorN(f.Total, 12));
    subtotal += f.Total;
  }
  // The last day has no date change after it, so its subtotal is written here. An empty list also
  // passes here and shows a subtotal of 0,00.
  blocoSubtotal();

  l.Add("");
  l.Add(Centralizar("TOTAL GERAL", Colunas));
  if (comTitulo) l.Add(Centralizar(Titulo, Colunas));
  l.Add("");
  l.Add(CompletarDireita("Identificação", 40) + "Valor R$");
  l.Add(std::string(27, '-') + " " + std::string(20, '-'));

  TVURuECFFormasPagamento totais;
  // Built from the daily sums, with type and date ignored: Dinheiro of 10.00 on one day and 20.00
  // on the next gives one line of 30.00.
  Acumula(totais, diario, false);
  totais.Ordenar();
  double geral = 0;
  for (int i = 0; i < totais.Count(); ++i) {
    l.Add(CompletarDireita(totais[i]->Descricao, 27) + " " + ValorN(totais[i]->Total, 20));
    geral += totais[i]->Total;
  }
  l.Add("</linha_simples>");
  l.Add("TOTAL" + std::string(16, ' ') + ValorN(geral, 27));
  l.Add("");
  return l;
}

TStringList LinhasRelDAVEmitidos(TVURuECFDAVs& DAVs, const std::string& Titulo, int Indice, int Colunas) {
  TStringList l;
  l.Add("");
  if (Indice <= 0) Cabecalho(l, "DAV EMITIDOS");
  if (!Trim(Titulo).empty()) {
    l.Add(Centralizar(Titulo, Colunas));
    l.Add("");
  }
  l.Add("NUMERO  TITULO  EMISSAO COO_DAV COO_CUP VL.TOTAL");
  l.Add("</linha_simples>");
  DAVs.Ordenar();
  for (int i = 0; i < DAVs.Count(); ++i) {
    const TVURuECFDAV& d = *DAVs[i];
    // Both lines of a DAV are sized to fill Colunas: 13 + 1 and the rest here, and below 10 for
    // the date, two numbers of 6 and their separators, 28 in all, before the amount. With 48
    // columns the title gets 34 and the amount 20.
    l.Add(CompletarEsquerda(d.Numero, 13) + " " + CompletarDireita(d.Titulo, Colunas - 14));
    l.Add(FormatDateTime("dd/mm/yyyy", d.DtEmissao, FormatoBrasileiro()) + " " + SeisDigitos(d.COO_Dav) + " " +
          SeisDigitos(d.COO_Cupom) + " R$ " + CompletarEsquerda(FormatarFloatBrasil(d.Valor, ",#0.00"), Colunas - 28));
    l.Add("");
  }
  l.Add("</linha_simples>");
  l.Add(IntToStr(DAVs.Count()) + " DAV listado(s)");
  return l;
}

// Writes fixed sections in a fixed order, and none is dropped when its list is empty: the heading
// then stands alone. No column count comes in, so the lines are neither wrapped nor cut here.
TStringList LinhasRelIdentificacaoPafECF(TVURuECFIdentificacaoPAF& Ident, int Indice) {
  TStringList l;
  l.Add("");
  if (Indice <= 0) Cabecalho(l, "IDENTIFICACAO DO PAF-ECF");
  l.Add("</linha_dupla>");
  l.Add("LAUDO NUMERO: <n>" + Ident.NumeroLaudo + "</n>");
  l.Add("EMISSÃO DO LAUDO: <n>" + FormatDateTime("dd/mm/yyyy", Ident.DataLaudo, FormatoBrasileiro()) + "</n>");
  l.Add("</linha_dupla>");
  l.Add("");

  TVURuECFEmpresa& e = Ident.Empresa();
  l.Add("<n>EMPRESA DESENVOLVEDORA</n>");
  l.Add("</linha_simples>");
  l.Add("CNPJ........: " + e.GetCNPJ());
  l.Add("Razao Social: " + e.RazaoSocial);
  l.Add("Endereco....: " + e.Endereco);
  l.Add("Cidade/UF...: " + e.Cidade + "/" + e.Uf);
  l.Add("CEP.........: " + e.Cep);
  l.Add("Telefone....: " + e.Telefone);
  l.Add("Contato.....: " + e.Contato);
  l.Add("");

  TVURuECFInfoPaf& p = Ident.Paf();
  l.Add("<n>IDENTIFICACAO DO PAF-ECF</n>");
  l.Add("</linha_simples>");
  l.Add("Nome Comerc.: " + p.Nome);
  l.Add("Versao......: " + p.GetVersao());
  l.Add("Princ. Exec.: " + p.PrincipalExe().GetNome());
  l.Add("MD-5........: " + p.PrincipalExe().GetMD5());
  l.Add("");

  l.Add("<n>OUTROS ARQUIVOS UTILIZADOS</n>");
  l.Add("</linha_simples>");
  for (int i = 0; i < Ident.OutrosArquivos().Count(); ++i) {
    const TVURuECFArquivo& a = *Ident.OutrosArquivos()[i];
    l.Add(SemPasta(a.GetNome()));
    l.Add("MD-5: " + a.GetMD5());
    l.Add("");
  }
  l.Add("");

  l.Add("<n>ARQ. LISTA AUTENTICADOS</n>");
  l.Add("</linha_simples>");
  l.Add(SemPasta(Ident.ArquivoListaAutenticados().GetNome()));
  l.Add("MD-5: " + Ident.ArquivoListaAutenticados().GetMD5());
  l.Add("");

  l.Add("<n>VERSAO ER-PAF-ECF</n>");
  l.Add("</linha_simples>");
  l.Add("ER-PAF-ECF..: " + Ident.VersaoER);
  l.Add("");

  l.Add("<n>ECFS AUTORIZADOS</n>");
  l.Add("</linha_simples>");
  for (int i = 0; i < Ident.ECFsAutorizados().Count(); ++i) l.Add(Ident.ECFsAutorizados()[i]->NumeroSerie);
  return l;
}

TStringList LinhasRelParametrosPerfil(const std::string& Perfil) {
  TStringList l;
  Cabecalho(l, "PARÂMETROS DE CONFIGURAÇÃO");
  l.Add("Perfil de Requisitos Configurado: " + Perfil);
  return l;
}

TStringList LinhasRelParametrosConfiguracao(const TVURuECFInfoPaf& Info, int Colunas) {
  // Labels fill L1 columns and ": " two more, so at 48 columns 23 + 2 leaves 23 for the value,
  // which is not cut if longer. Requirement texts fill L2, here 45, and the three characters of ":
  // S" or ": N" end the line at 48.
  const int L1 = Colunas - 25, L2 = Colunas - 3;
  TStringList l;
  Cabecalho(l, "PARÂMETROS DE CONFIGURAÇÃO");
  AcrescentaQuebrado(l,
                     "Todas as parametrizações relacionadas neste relatório são de configuração inacessível ao "
                     "usuário do PAF-ECF.",
                     Colunas);
  AcrescentaQuebrado(l,
                     "A ativação ou não destes parâmetros é determinada pela unidade federada e somente pode ser "
                     "feita pela intervenção da empresa desenvolvedora do PAF-ECF.",
                     Colunas);
  l.Add("");

  l.Add("<n>IDENTIFICAÇÃO E CARACTERISTICAS DO</n>");
  l.Add("<n>PROGRAMA APLICATIVO FISCAL</n>");
  l.Add("</linha_simples>");
  auto campo = [&](const char* rotulo, const std::string& valor) {
    l.Add(CompletarDireita(rotulo, L1, U'.') + ": " + valor);
  };
  campo("Nome Comercial", Info.Nome);
  campo("Versão", Info.GetVersao());
  campo("Ling. Programação", Info.Linguagem);
  campo("Sist. Operacional", Info.SistemaOperacional);
  campo("Banco de Dados.", Info.BancoDados);
  l.Add("");

  l.Add("<n>FUNCIONALIDADES</n>");
  l.Add("</linha_simples>");
  // TextoFuncionamento and its two companions bring their own ": ", so campo, which adds one, is
  // not used for these.
  l.Add(CompletarDireita("Tipo de Funcionamento", L1, U'.') + TextoFuncionamento(Info.TipoFuncionamento));
  l.Add(CompletarDireita("Tipo de Desenvolvimento", L1, U'.') + TextoDesenvolvimento(Info.TipoDesenvolvimento));
  l.Add(CompletarDireita("Integração com PAF-ECF", L1, U'.') + TextoIntegracao(Info.IntegracaoPAFECF));
  l.Add("");

  // Stays false until the first heading, so that a blank line comes between sections but not
  // before the first one.
  bool aberta = false;
  for (const TRequisitoPaf& r : kRequisitos) {
    if (r.Secao) {
      if (aberta) l.Add("");
      l.Add(r.Secao);
      l.Add("</linha_simples>");
      aberta = true;
    }
    if (r.Requisito) l.Add(r.Requisito);
    if (r.Texto1) l.Add(r.Texto1);
    if (r.Texto2) l.Add(r.Texto2);
    // The dots pad the last text of the row only; Texto1 and Texto2 go out as they are, without
    // wrapping, so they must fit the paper.
    l.Add(CompletarDireita(r.Pontilhado, L2, U'.') + (Info.*r.Flag ? ": S" : ": N"));
  }
  if (aberta) l.Add("");
  return l;
}

int VersaoERNumero(const std::string& VersaoER) {
  // Joins the digits and ignores everything else, so "02.01" gives "0201" and thus 201, and
  // "01.10" gives 110. Versions compare rightly only when written with the same number of digits
  // after the dot: "2.1" would be 21.
  std::string digitos;
  for (char c : VersaoER)
    if (c >= '0' && c <= '9') digitos += c;
  std::int32_t v = 0;
  // A text without digits, or with a number beyond 32 bits, ends here, and the message quotes the
  // digits gathered, not the text received.
  if (!TryStrToInt(digitos, v)) throw EConvertError("'" + digitos + "' is not a valid integer value");
  return v;
}

// ---- Readings ----

void TVURuECF::PafMF_LX_Impressao() { LeituraX(); }

// The last argument tells the two readings apart: false for LMFC, true for LMFS, here and in the
// file forms below. Each comes with a CRZ range and with a date range, and the argument types
// alone choose the overload.
void TVURuECF::PafMF_LMFC_Impressao(int CRZInicial, int CRZFinal) {
  LeituraMemoriaFiscal(CRZInicial, CRZFinal, false);
}

void TVURuECF::PafMF_LMFC_Impressao(TDateTime DataInicial, TDateTime DataFinal) {
  LeituraMemoriaFiscal(DataInicial, DataFinal, false);
}

void TVURuECF::PafMF_LMFS_Impressao(int CRZInicial, int CRZFinal) { LeituraMemoriaFiscal(CRZInicial, CRZFinal, true); }

void TVURuECF::PafMF_LMFS_Impressao(TDateTime DataInicial, TDateTime DataFinal) {
  LeituraMemoriaFiscal(DataInicial, DataFinal, true);
}

// ---- Files, each signed once it is whole ----

void TVURuECF::PafMF_LMFC_Espelho(int CRZInicial, int CRZFinal, const std::string& PathArquivo) {
  // The reading has to be complete in the file before it is signed, since the signature covers
  // what is there at that moment. If the reading throws, the signing line is not reached. The same
  // order holds for the methods below that end in AssinaArquivoComEAD.
  LeituraMemoriaFiscalSerial(CRZInicial, CRZFinal, PathArquivo, false);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_LMFC_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  LeituraMemoriaFiscalSerial(DataInicial, DataFinal, PathArquivo, false);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_LMFS_Espelho(int CRZInicial, int CRZFinal, const std::string& PathArquivo) {
  LeituraMemoriaFiscalSerial(CRZInicial, CRZFinal, PathArquivo, true);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_LMFS_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  LeituraMemoriaFiscalSerial(DataInicial, DataFinal, PathArquivo, true);
  AssinaArquivoComEAD(PathArquivo);
}

// File names reach the makers' libraries as the system names them; on this
// system that is UTF-8, so they pass unchanged.
void TVURuECF::PafMF_LMFC_Cotepe1704(int CRZInicial, int CRZFinal, const std::string& PathArquivo) {
  // Two integers alone do not say what they count, so tpcCRZ marks them as CRZ numbers, while the
  // MFD form passes tpcCOO for its COO range. The date forms need no such mark. The other
  // difference between the MF and MFD calls is finMF against finMFD.
  ArquivoMFD_DLL(CRZInicial, CRZFinal, PathArquivo, {docTodos}, finMF, tpcCRZ);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_LMFC_Cotepe1704(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  ArquivoMFD_DLL(DataInicial, DataFinal, PathArquivo, {docTodos}, finMF);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_MFD_Espelho(int COOInicial, int COOFinal, const std::string& PathArquivo) {
  EspelhoMFD_DLL(COOInicial, COOFinal, PathArquivo, {docTodos});
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_MFD_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  EspelhoMFD_DLL(DataInicial, DataFinal, PathArquivo, {docTodos});
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_MFD_Cotepe1704(int COOInicial, int COOFinal, const std::string& PathArquivo) {
  ArquivoMFD_DLL(COOInicial, COOFinal, PathArquivo, {docTodos}, finMFD, tpcCOO);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_MFD_Cotepe1704(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  ArquivoMFD_DLL(DataInicial, DataFinal, PathArquivo, {docTodos}, finMFD);
  AssinaArquivoComEAD(PathArquivo);
}

void TVURuECF::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos) {
  // The log shows the folder as it was given; the driver object gets it through CaminhoComBarra,
  // so that file names can follow it directly. No signing is done at this level.
  SetComandoLOG("PafMF_GerarCAT52( " + DateToStr(DataInicial) + " , " + DateToStr(DataFinal) + " , " + DirArquivos +
                " )");
  fsECF->PafMF_GerarCAT52(DataInicial, DataFinal, CaminhoComBarra(DirArquivos), "");
}

namespace {

// The EAD of a binary file goes into the text file beside it: the binary is
// handed to the tax authority byte for byte as the printer gave it.
void AssinaBinario(TVURuEAD& EAD, const std::string& Arquivo) {
  const AnsiString ead = EAD.CalcularEADArquivo(Arquivo);
  // For "/dados/mfd.bin" the line goes to "/dados/mfd.TXT", with the extension in capitals, which
  // matters where file names are case sensitive.
  const std::string txt = fs::path(Arquivo).replace_extension(".TXT").string();
  // Only a write failure is restated, now with the name of the text file; errors from computing
  // the EAD lie outside the try and pass unchanged.
  try {
    GravarArquivoInteiro(txt, "EAD" + ead + "\r\n");
  } catch (const EWriteError&) {
    throw EVURuEADException("Erro ao gravar o arquivo \"" + txt + "\"");
  }
}

}  // namespace

void TVURuECF::PafMF_ArqMF_Binario(const std::string& APathArquivo, bool Assinar) {
  if (!fsAtivo) throw EVURuECFNaoInicializado(TextoNativo("Componente VURuECF não está Ativo"));
  ArquivoMF_Binario_DLL(APathArquivo);
  // A normal return from the library call is not taken as proof of a file, so the file itself is
  // looked for; the signing below has to read it.
  if (!fs::exists(APathArquivo))
    throw EVURuEADException(TextoNativo("Arquivo MF: \"" + APathArquivo + "\" não foi gerado"));
  if (Assinar) AssinaBinario(EADEmUso(), APathArquivo);
}

void TVURuECF::PafMF_ArqMFD_Binario(const std::string& APathArquivo, TDateTime DataInicial, TDateTime DataFinal,
                                    bool Assinar) {
  if (!fsAtivo) throw EVURuECFNaoInicializado(TextoNativo("Componente VURuECF não está Ativo"));
  // Zero stands for a date not given. The range is used only when both ends are set; with one of
  // them missing the call without dates is made and the other date is not used.
  if (DataInicial != 0 && DataFinal != 0)
    ArquivoMFD_Binario_DLL(APathArquivo, DataInicial, DataFinal);
  else
    ArquivoMFD_Binario_DLL(APathArquivo);
  if (!fs::exists(APathArquivo))
    throw EVURuEADException(TextoNativo("Arquivo MFD: \"" + APathArquivo + "\" não foi gerado"));
  if (Assinar) AssinaBinario(EADEmUso(), APathArquivo);
}

// ---- Reports, printed as one management report of one copy ----

void TVURuECF::PafMF_RelMeiosPagamento(TVURuECFFormasPagamento& AFormasPagamento, const std::string& ATituloRelatorio,
                                       int AIndiceRelatorio) {
  // Dropped before the check, so that a serial number kept from earlier is gone when the check
  // runs. If the check throws, nothing has been built or printed. The reports below open the same
  // way, apart from the DAV list.
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  // The lines are complete before RelatorioGerencial starts, so an error while building them
  // leaves no report half printed.
  TStringList l = LinhasRelMeiosPagamento(AFormasPagamento, ATituloRelatorio, AIndiceRelatorio, Colunas());
  RelatorioGerencial(l, 1, AIndiceRelatorio);
}

void TVURuECF::PafMF_RelDAVEmitidos(TVURuECFDAVs& DAVsEmitidos, const std::string& TituloRelatorio,
                                    int IndiceRelatorio) {
  TStringList l = LinhasRelDAVEmitidos(DAVsEmitidos, TituloRelatorio, IndiceRelatorio, Colunas());
  RelatorioGerencial(l, 1, IndiceRelatorio);
}

void TVURuECF::PafMF_RelIdentificacaoPafECF(TVURuECFIdentificacaoPAF* IdentificacaoPaf, int IndiceRelatorio) {
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  // An object passed in wins; otherwise the attached fsAAC supplies its own. With neither, the
  // exception comes before any line is built.
  if (!IdentificacaoPaf && fsAAC) IdentificacaoPaf = &fsAAC->IdentPAF();
  if (!IdentificacaoPaf) throw EVURuECFErro(TextoNativo("IdentificacaoPaf não informado"));
  TStringList l = LinhasRelIdentificacaoPafECF(*IdentificacaoPaf, IndiceRelatorio);
  RelatorioGerencial(l, 1, IndiceRelatorio);
}

void TVURuECF::PafMF_RelParametrosConfiguracao(const std::string& APerfilRequisitos, int AIndiceRelatorio) {
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  TStringList l = LinhasRelParametrosPerfil(APerfilRequisitos);
  RelatorioGerencial(l, 1, AIndiceRelatorio);
}

void TVURuECF::PafMF_RelParametrosConfiguracao(TVURuECFInfoPaf* AInfoPafECF, int AIndiceRelatorio) {
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  // Remains 0 when the caller passes its own object, so that path always prints the full
  // configuration report; only data taken from fsAAC can lead to the short profile report.
  int versao = 0;
  if (!AInfoPafECF) {
    if (!fsAAC) throw EVURuECFErro(TextoNativo("Parâmetros de configuração do Paf-ECF não informados"));
    AInfoPafECF = &fsAAC->IdentPAF().Paf();
    versao = VersaoERNumero(fsAAC->IdentPAF().VersaoER);
  }
  TStringList l;
  // "02.01" becomes 201 and prints the profile with its UF, "01.06" becomes 106 and prints the
  // table of requirements.
  if (versao >= 201) {
    l = LinhasRelParametrosPerfil(AInfoPafECF->PerfilRequisitos + " - UF: " + AInfoPafECF->UFContribuinte);
  } else {
    l = LinhasRelParametrosConfiguracao(*AInfoPafECF, Colunas());
  }
  RelatorioGerencial(l, 1, AIndiceRelatorio);
}
