/*
 * Moves a station's settings between the configuration file, the company's row in the database and
 * two maps, Valores by key and Empresa by column. Carrega comes first, since AbreEmpresa reads and
 * completes Valores while it fills Empresa. Valida returns the first refusal, with the control to
 * focus where there is one, or nothing; on the way it may itself complete the maps. Grava then
 * writes the company's columns and the file, and commits the database work only after the file is
 * saved. Without an open company, the checks and the row update that need one are skipped.
 */
#include "uConfiguracaoRegras.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <QRegularExpression>

#include "Funcao_DB.h"
#include "VURuDFeSSLClasses.h"
#include "VURuUtilArquivos.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uCaminhos.h"
#include "uProblemaECF.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uSegredos.h"
#include "uValidaNFCe.h"

namespace {

constexpr TTipoChave kT = TTipoChave::Texto;
constexpr TTipoChave kI = TTipoChave::Inteiro;
constexpr TTipoChave kR = TTipoChave::Real;
constexpr TTipoChave kL = TTipoChave::Logico;

// The explicit keys. EDTXMESA and EDTXCOMANDA are held as the text typed.
const TChaveExplicita kExplicitas[] = {
    {"CAMIMPARGOX", kT, ""},        {"CAMIMPBALCAO", kT, ""},         {"CAMIMPCOZINHA", kT, ""},
    {"CAMIMPSALAO", kT, ""},        {"CAMIMPBAR", kT, ""},            {"CAMIMPAMBIENTE", kT, ""},
    {"CAMIMPCAIXA", kT, ""},        {"CAMIMPDELIVERY", kT, ""},       {"EDTXMESA", kR, "0"},
    {"EDTXCOMANDA", kR, "0"},       {"TAXAADICIONAL", kL, "false"},   {"TAXAADICIONALCOMANDA", kL, "false"},
    {"CAMSMTP", kT, ""},            {"CAMPORTA", kT, ""},             {"CAMUSER", kT, ""},
    {"CAMPASS", kT, ""},            {"CBMODELOIMPGAVETA", kI, "0"},   {"CBBALANCAMODELO", kI, "0"},
    {"CBBALANCAPARITY", kI, "0"},   {"CBBALANCASTOPBITS", kI, "0"},   {"CBBALANCAHANDSHAKING", kI, "0"},
    {"SUPORTEESCPOS", kL, "true"},  {"MODELONAOFISCAL", kI, "1"},     {"LINHASENTREEXTRATOS", kI, "3"},
    {"COLUNAS", kI, "48"},          {"ESPACOENTRELINHAS", kI, "0"},   {"LARGURACODIGOBARRA", kI, "0"},
    {"EXIBIRPREVIEWEXTRATO", kL, "false"}, {"LARGURA", kI, "0"},      {"MARGEMTOPO", kI, "0"},
    {"MARGEMRODAPE", kI, "0"},      {"MARGEMESQUERDA", kI, "0"},      {"MARGEMDIREITA", kI, "0"},
    {"TEF_REQ", kT, ""},            {"TEF_REP", kT, ""},              {"TEF_VIAS", kT, "02"},
};

// The SAT receipt values written only with one choice of "Linguagem ESCPOS".
const char* const kComSuporte[] = {"MODELONAOFISCAL", "LINHASENTREEXTRATOS", "COLUNAS", "ESPACOENTRELINHAS",
                                   "LARGURACODIGOBARRA"};
// Grava writes this group when SUPORTEESCPOS is off and the one above when it is on. A name here
// must match one in kExplicitas, since the choice is looked up while that table is walked.
const char* const kSemSuporte[] = {"EXIBIRPREVIEWEXTRATO", "LARGURA", "MARGEMTOPO", "MARGEMRODAPE",
                                   "MARGEMESQUERDA", "MARGEMDIREITA"};

// Chave completes the printer's file name, Caption goes into the refusal, and Modo is the key
// whose value 1 makes that file required: for BAR, CXMODOIMPBAR at 1 asks for CONF\IMP_BAR.xml.
const TLocalImpressao kLocais[] = {
    {"TERMICA", "Térmica", "CXMODOIMPTERMICA"}, {"BALCAO", "Balcão", "CXMODOIMPBALCAO"},
    {"COZINHA", "Cozinha", "CXMODOIMPCOZINHA"}, {"CAIXA", "Caixa", "CXMODOIMPCAIXA"},
    {"BAR", "Bar", "CXMODOIMPBAR"},             {"SALAO", "Salão", "CXMODOIMPSALAO"},
    {"AMBIENTE", "Ambiente", "CXMODOIMPAMBIENTE"}, {"DELIVERY", "Delivery", "CXMODOIMPDELIVERY"},
};

// The default is converted to the key's kind, so a table may give it as text or as a number. List
// positions are stored as plain integers. The cases here and in GravaChaveRegras must stay paired,
// or a key would be read as one kind and written as another.
QVariant LeChaveRegras(const TArquivoConfiguracao& f, const QString& chave, TTipoChave tipo, const QVariant& padrao) {
  switch (tipo) {
    case TTipoChave::Texto:
      return f.LerTexto(chave, padrao.toString());
    case TTipoChave::Inteiro:
    case TTipoChave::Posicao:
      return f.LerInteiro(chave, padrao.toInt());
    case TTipoChave::Real:
      return f.LerReal(chave, padrao.toDouble());
    case TTipoChave::Logico:
      return f.LerLogico(chave, padrao.toBool());
  }
  return {};
}

void GravaChaveRegras(TArquivoConfiguracao& f, const QString& chave, TTipoChave tipo, const QVariant& valor) {
  switch (tipo) {
    case TTipoChave::Texto:
      f.GravaTexto(chave, valor.toString());
      break;
    case TTipoChave::Inteiro:
    case TTipoChave::Posicao:
      f.GravaInteiro(chave, valor.toInt());
      break;
    case TTipoChave::Real:
      f.GravaReal(chave, valor.toDouble());
      break;
    case TTipoChave::Logico:
      f.GravaLogico(chave, valor.toBool());
      break;
  }
}

// The table holds each default as text: "48" becomes 48 for an integer key, and only the exact
// "true" gives true. Text keys leave the switch and return the string itself.
QVariant PadraoExplicita(const TChaveExplicita& c) {
  const QString p = QString::fromLatin1(c.Padrao);
  switch (c.Tipo) {
    case TTipoChave::Inteiro:
    case TTipoChave::Posicao:
      return p.toInt();
    case TTipoChave::Real:
      return p.toDouble();
    case TTipoChave::Logico:
      return p == QLatin1String("true");
    case TTipoChave::Texto:
      break;
  }
  return p;
}

// A service fee as typed in the station's format ("10,5"); empty counts 0.
std::optional<double> TaxaServicoTexto(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return 0.0;
  // No value means text that is not a number: Valida refuses it, and Grava would write 0 for it.
  return FormatoBR().LeNumero(t);
}

int InteiroOuZeroRegras(const QVariant& v) { return v.isNull() ? 0 : v.toString().trimmed().toInt(); }

QString ArquivoRegras(const QString& arquivo) { return arquivo.isEmpty() ? ArquivoConfiguracao() : arquivo; }

}  // namespace

std::span<const TChaveExplicita> ChavesExplicitas() { return kExplicitas; }
std::span<const TLocalImpressao> LocaisImpressao() { return kLocais; }

// Fills Valores in passes that rely on their order: the explicit keys, the keys of
// ChavesConfiguracao(), the boxes kept under two names, then the fill-ins, which look at what the
// earlier passes read. Nothing is written to the file here; an adjusted value can reach it when
// Grava runs.
void TConfiguracaoRegras::Carrega(const QString& arquivo) {
  arquivoAberto_ = ArquivoRegras(arquivo);
  TArquivoConfiguracao f(arquivoAberto_);
  f.Carrega();
  Valores.clear();
  for (const auto& c : kExplicitas) {
    const QString chave = QString::fromLatin1(c.Chave);
    QVariant v = LeChaveRegras(f, chave, c.Tipo, PadraoExplicita(c));
    // The fees are shown as text in the station's format.
    if (c.Tipo == kR) v = FormatoBR().FormataNumero(v.toDouble(), 2, false);
    Valores.insert(chave, v);
  }
  for (const auto& c : ChavesConfiguracao()) {
    const QString chave = QString::fromLatin1(c.Chave);
    // The fiscal layout, DANFE kind and security libraries show what the issuer
    // takes for a station that never chose, so a first save writes neither the
    // oldest layout nor "no library".
    static const QSet<QString> comoOLeitor = {"CBNFCEVERSAODF", "CBNFCETIPODANFE", "CBNFCETIPOEMISSAOSSLLIB",
                                              "CBNFCECRYPTLIB", "CBNFCEHTTPLIB", "CBNFCEXMLSIGNLIB"};
    const bool comoLeitor = comoOLeitor.contains(chave);
    QVariant v = LeChaveRegras(f, chave, c.Tipo, comoLeitor ? PadraoLeitor(c) : PadraoJanela(c));
    // A stored number outside the box's range is pulled to the nearest end: with limits 1 and 10,
    // 50 becomes 10. std::clamp requires a minimum not above the maximum, so the table must keep
    // them in order.
    if (ControleChave(c) == TControleChave::Spin) v = std::clamp(v.toInt(), MinimoChave(c), MaximoChave(c));
    Valores.insert(chave, v);
  }
  // The boxes saved under two keys show the bound key's value.
  Valores["IMPRIMIRITENSCOMANDA"] = Valores["CBITENS"];
  Valores["ATIVASATCARTAO"] = Valores["CKSAT"];

  // The window's fill-ins.
  const QStringList baud = ItensChave(*ChaveConfiguracao("CBBALANCABAUD"));
  const QStringList bits = ItensChave(*ChaveConfiguracao("CBBALANCADATABITS"));
  if (Texto("CBBALANCAPORTASERIAL").isEmpty()) Valores["CBBALANCAPORTASERIAL"] = QStringLiteral("COM1");
  if (!baud.contains(Texto("CBBALANCABAUD"))) Valores["CBBALANCABAUD"] = QStringLiteral("9600");
  if (!bits.contains(Texto("CBBALANCADATABITS"))) Valores["CBBALANCADATABITS"] = QStringLiteral("8");
  // Asks whether the key is in the file and not whether it is empty, so a stored 0 stays 0 and
  // only a station without the key gets 2000.
  if (!f.Existe("EDBALANCATIMEOUT")) Valores["EDBALANCATIMEOUT"] = 2000;
  const std::pair<const char*, const char*> nfe[] = {
      {"EDNFCEAGUARDAR", "1"}, {"EDNFCETENTATIVAS", "5"}, {"EDNFCEINTERVALO", "1"}, {"EDNFCETIMEOUT", "20"},
      {"EDSATVERSAOLAYOUT", "00.07"}};
  for (auto [chave, texto] : nfe)
    if (Texto(chave).isEmpty()) Valores[chave] = QString::fromLatin1(texto);
}

const QStringList& TConfiguracaoRegras::ColunasEmpresa() {
  // The columns GravaBanco updates; one left out is loaded but not saved by it. The names go into
  // the SQL text and are looked up in Empresa, so they must be the table's own and in lower case,
  // as AbreEmpresa stores them. Joined names such as est_003 do not belong here: they come from
  // other tables.
  static const QStringList colunas = {
      "b_permite_fechamento_caixa_venda_aberta", "b_pdv_coletivo", "b_permite_fechamento_caixa_outro_usuario",
      "b_permite_fechamento_caixa_venda_pag_antecipado", "b_permite_troco_todas_formas",
      "b_buscar_valores_fechamento_caixa", "b_pdv_nao_coletivo", "b_utiliza_controle_cliente",
      "b_atualiza_custo_material_composicao", "b_considera_rendimento_entrada_composicao", "emp_002", "emp_003",
      "emp_012", "emp_004", "emp_005", "emp_006", "cep_002", "cep_004", "emp_007", "emp_008", "cep_003", "cid_001",
      "emp_013", "celular", "emp_014", "crt_codigo", "id_conta_padrao_cpagar_nfe", "numero_nfce", "serie_nfce",
      "numero_nfe", "serie_nfe", "inserir_custos_impostos_importacao_nfe", "ultimonsu", "taxadeliverypadrao",
      "tempo_espera_delivery", "utiliza_ifood", "cliente_id_ifood", "cliente_secret_ifood", "username_ifood",
      "password_ifood", "taxa_juros", "tipo_calculo_juros", "juros_mora_valor", "juros_mora_percent",
      "usuario_dropbox", "senha_dropbox"};
  return colunas;
}

bool TConfiguracaoRegras::SegredoEmpresa(const QString& coluna) {
  // AbreEmpresa decodes these columns and GravaBanco encodes them, both by this test. A new secret
  // column has to be added here, or it would be stored as typed.
  return coluna == QLatin1String("cliente_secret_ifood") || coluna == QLatin1String("password_ifood") ||
         coluna == QLatin1String("senha_dropbox");
}

bool TConfiguracaoRegras::AbreEmpresa(int empresa) {
  // The former company is dropped before the query, so a code that is not found leaves no open
  // company and no stale columns behind.
  empresa_ = empresa;
  empresaAberta_ = false;
  Empresa.clear();
  TQuery q;
  const bool achou = AbreSQL(
      q,
      "select e.*, c.cid_002, c.cid_003 as cod_ibge, es.est_003, p.pai_002, fn_situacoes(e.sit_001) as situacao"
      "  from empresas e"
      "  left join cidades c on c.cid_001 = e.cid_001"
      "  left join estados es on es.est_001 = c.est_001"
      "  left join paises p on p.pai_001 = es.pai_001"
      " where e.emp_001 = :emp_001",
      {empresa});
  if (!achou) return false;
  empresaAberta_ = true;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const QString nome = q.FieldName(i).toLower();
    QVariant v = q.Fields(i).Value();
    if (SegredoEmpresa(nome) && !v.isNull()) v = DesprotegeSegredo(v.toString());
    Empresa.insert(nome, v);
  }
  // Interest kinds other than simple and compound are never kept.
  const int juros = Empresa.value("tipo_calculo_juros").toInt();
  if (juros != 1 && juros != 2) Empresa["tipo_calculo_juros"] = 1;
  // Valores must be loaded by now. With the box off the fee is 0 in the map, and since the column
  // is in ColunasEmpresa() the next save stores that 0.
  if (!Logico("CKTAXADELIVERYPADRAO")) Empresa["taxadeliverypadrao"] = 0;
  // The authority's state follows the company's address until one is chosen.
  if (Texto("CBNFCEUF").trimmed().isEmpty()) Valores["CBNFCEUF"] = Empresa.value("est_003").toString().trimmed();
  return true;
}

std::optional<TRecusaConfiguracao> TConfiguracaoRegras::Valida() {
  // The checks run in a fixed order and the first failure ends them. Two steps change the maps:
  // the printer found by the search and the default register mode. A refusal after the first of
  // these leaves the found printer in Valores.
  const QString atencao = kTituloAtencao;
  // Tab-number range: a company that keeps none (both empty or 0) is not refused.
  if (EmpresaAberta()) {
    const int inicio = InteiroOuZeroRegras(Empresa.value("numero_comanda_inicio"));
    const int fim = InteiroOuZeroRegras(Empresa.value("numero_comanda_fim"));
    // 1 to 100 passes, 0 to 50 passes, 5 to 5 is refused, and so is 10 with an empty end, which
    // counts 0.
    if (!(inicio == 0 && fim == 0) && inicio >= fim)
      return TRecusaConfiguracao{"O número final das comandas deve ser maior que o número inicial!", atencao,
                                 "numero_comanda_fim"};
  }
  const std::pair<const char*, const char*> couvert[] = {{"CKCOUVERTCOMANDA", "EDMENSAGEMCOUVERTCOMANDA"},
                                                         {"CKCOUVERTMESA", "EDMENSAGEMCOUVERTMESA"}};
  for (auto [caixa, texto] : couvert)
    if (Logico(caixa) && Texto(texto).trimmed().isEmpty())
      return TRecusaConfiguracao{"É necessário informar a mensagem do couvert!", atencao, texto};

  if (EmpresaAberta()) {
    const bool coletivo = Empresa.value("b_pdv_coletivo").toBool();
    const bool individual = Empresa.value("b_pdv_nao_coletivo").toBool();
    const bool garcom = Logico("CKCAIXA_GARCOM");
    const QString alerta = QStringLiteral("ALERTA");
    // The three flags together are tested first, since a pair below would otherwise answer with a
    // message that names just two. Collective register and waiter's station without the individual
    // register is accepted.
    if (coletivo && garcom && individual)
      return TRecusaConfiguracao{"NÃO É POSSIVEL DEIXAR O PDV COLETIVO SELECIONADO E O MICRO DO GARCOM SELECIONADO "
                                 "E CAIXA INDIVIDUAL, POR FAVOR SELECIONE APENAS UMA OPÇÃO",
                                 alerta, ""};
    if (coletivo && individual)
      return TRecusaConfiguracao{
          "NÃO É POSSIVEL DEIXAR O PDV COLETIVO SELECIONADO E O CAIXA INDIVIDUAL, POR FAVOR SELECIONE APENAS UMA "
          "OPÇÃO",
          alerta, ""};
    if (garcom && individual)
      return TRecusaConfiguracao{
          "NÃO É POSSIVEL DEIXAR MICRO DO GARCOM E O CAIXA INDIVIDUAL, POR FAVOR SELECIONE APENAS UMA OPÇÃO", alerta, ""};

    if (Empresa.value("utiliza_ifood").toBool()) {
      const std::pair<const char*, const char*> ifood[] = {
          {"cliente_id_ifood", "É necessário informar o client_id do IFood!"},
          {"cliente_secret_ifood", "É necessário informar o client_secret do IFood!"},
          {"username_ifood", "É necessário informar o username do IFood!"},
          {"password_ifood", "É necessário informar o password do IFood!"}};
      for (auto [coluna, texto] : ifood)
        if (Empresa.value(coluna).toString().isEmpty())
          return TRecusaConfiguracao{texto, QStringLiteral("Alerta"), coluna};
    }
  }

  for (const auto& l : kLocais) {
    // Mode 1 is ESC/POS printing, which needs the printer's own XML file; the other modes are not
    // checked.
    if (Inteiro(l.Modo) != 1) continue;
    if (!QFile::exists(CaminhoPrograma(QStringLiteral("CONF\\IMP_") + l.Chave + ".xml")))
      return TRecusaConfiguracao{QStringLiteral("A impressora ") + QString::fromUtf8(l.Caption) +
                                     " foi definida como ESC/POS porém esta não foi configurada! " +
                                     "Faça a configuração antes de continuar",
                                 atencao, QString::fromLatin1(l.Modo)};
  }

  // RGTIPOSISSAT 1 needs both MFE paths, and the focus goes to the input one whichever is missing;
  // the other types are checked by their library further down.
  if (Logico("CKUTILIZASAT") && Inteiro("RGTIPOSISSAT") == 1 &&
      (Texto("EDMFEINPUT").trimmed().isEmpty() || Texto("EDMFEOUTPUT").trimmed().isEmpty()))
    return TRecusaConfiguracao{"Dados do integrador MFE não informados!", atencao, "EDMFEINPUT", pgSATNFC};

  // A fee that is not a number would stop the writing halfway.
  const std::pair<const char*, const char*> taxas[] = {{"TAXAADICIONAL", "EDTXMESA"},
                                                       {"TAXAADICIONALCOMANDA", "EDTXCOMANDA"}};
  for (auto [sim, taxa] : taxas)
    if (Logico(sim) && !TaxaServicoTexto(Texto(taxa)))
      return TRecusaConfiguracao{QStringLiteral("\"%1\" não é um valor válido para a taxa de serviço!")
                                     .arg(Texto(taxa)),
                                 atencao, taxa};

  if (Logico("CKBACKUPAUTOMATICO") && Texto("EDREPOSITORIOBKP").trimmed().isEmpty())
    return TRecusaConfiguracao{
        "O diretório do backup não pode ser vazio, se tiver marcado a opção executar Backup Automaticamente nesse "
        "computador, Por favor define um local para o backup ser executado",
        QStringLiteral("alerta"), "EDREPOSITORIOBKP"};

  // The xmlsec signature back end is not in this build: saved, it would stop
  // every NFC-e of the station at the counter.
  if (Inteiro("CBNFCEXMLSIGNLIB") == xsXmlSec)
    return TRecusaConfiguracao{QStringLiteral("Suporte a \"xsXmlSec\" não foi incluído nesta compilação"), atencao,
                               "CBNFCEXMLSIGNLIB", pgNFCe};

  // A SAT library that does not load would only show at the first sale.
  if (Logico("CKUTILIZASAT") && Inteiro("RGTIPOSISSAT") != 1 && !Texto("EDCAMINHODLLSAT").trimmed().isEmpty()) {
    const QString biblioteca = Texto("EDCAMINHODLLSAT").trimmed();
    void* funcao = nullptr;
    if (!CarregarFuncaoDLL(biblioteca.toStdString(), "ConsultarSAT", funcao))
      return TRecusaConfiguracao{QStringLiteral("A biblioteca do SAT \"%1\" (\"Caminho DLL\") não pôde ser carregada: %2")
                                     .arg(biblioteca, QString::fromStdString(UltimoErroDLL())),
                                 atencao, "EDCAMINHODLLSAT", pgSATNFC};
  }

  // A fiscal printer that does not answer would stop the first coupon at the
  // counter: it is tried now, as the page's test does, and refused with its
  // reason. A printer the search found is saved as found.
  if (Logico("CKUTILIZAECF")) {
    TECFAchado achado;
    // Reads the values held in Valores, not those in the file, so the printer is tried with what
    // is about to be saved.
    const auto valor = [this](const char* k) { return Valores.value(QString::fromLatin1(k)); };
    if (auto problema = ProblemaECFChaves(valor, achado))
      return TRecusaConfiguracao{*problema, atencao, "CBECFPORTA", pgEcf};
    if (Inteiro("CBECFMODELO") == 0) {
      Valores["CBECFMODELO"] = achado.modelo;
      Valores["CBECFPORTA"] = achado.porta;
    }
  }

  // A station that turns NFC-e on must be able to issue its first note: what is
  // missing is told now, not by the authority at the first sale.
  if (Logico("CKATIVARNFCE") && EmpresaAberta())
    if (auto p = ProblemaNFCe([this](const char* k) { return Valores.value(QString::fromLatin1(k)); }, Empresa,
                              QDate::currentDate()))
      return TRecusaConfiguracao{p->Texto, atencao, p->Foco, p->SubPagina >= 0 ? pgNFCe : pgEmpresa};

  // No cash-register mode chosen: the collective one.
  if (EmpresaAberta() && !Empresa.value("b_pdv_coletivo").toBool() &&
      !Empresa.value("b_pdv_nao_coletivo").toBool() && !Logico("CKCAIXA_GARCOM"))
    Empresa["b_pdv_coletivo"] = true;
  return std::nullopt;
}

int TConfiguracaoRegras::FormasComEscolhaFiscalDescartada() const {
  // The same condition as the first step of GravaBanco, so that the count matches the choices that
  // update resets; change both together. It gives 0 when nothing will be reset, and also when the
  // query brings no row.
  if (Logico("CKOCULTAR_MENU_FISCAL")) return 0;
  TQuery q;
  if (!AbreSQL(q, "select count(*) from formapgto where emp_001 = :emp_001 and (emite_fiscal or tipo_fiscal <> 0)",
               QVariantList{empresa_}))
    return 0;
  return q.Fields(0).AsInteger();
}

// Opens no transaction of its own: Grava holds one around it, so the two updates are committed
// together.
void TConfiguracaoRegras::GravaBanco() {
  if (!Logico("CKOCULTAR_MENU_FISCAL"))
    ExecutaSQLParametros("update formapgto set emite_fiscal = false, tipo_fiscal = 0 where emp_001 = :emp_001",
                         QVariantList{empresa_});
  if (!EmpresaAberta()) return;
  QStringList sets;
  QVariantList valores;
  for (const QString& c : ColunasEmpresa()) {
    // Builds "emp_002 = :emp_002, emp_003 = :emp_003" and so on, with the values appended in the
    // same order, since they are passed as a list without names. The company's code goes last, for
    // the :old_emp_001 of the condition.
    sets << c + " = :" + c;
    QVariant v = Empresa.value(c);
    // An empty secret is stored empty, so that it still reads as not filled in; other values are
    // encoded from the decoded text kept in Empresa.
    if (SegredoEmpresa(c) && !v.toString().isEmpty()) v = ProtegeSegredo(v.toString());
    valores << v;
  }
  valores << empresa_;
  ExecutaSQLParametros("update empresas set " + sets.join(", ") + " where emp_001 = :old_emp_001", valores);
}

void TConfiguracaoRegras::Grava(const QString& arquivo) {
  // Commit() is the last step, so an exception in the updates or while saving the file leaves
  // before it and the database changes are not committed.
  TransacaoBanco transacao;
  GravaBanco();

  // The path given wins, then the file Carrega opened, then the station's own.
  TArquivoConfiguracao f(ArquivoRegras(arquivo.isEmpty() ? arquivoAberto_ : arquivo));
  // Read again before writing, so that keys skipped below start from what the file holds now.
  f.Carrega();
  const bool comSuporte = Logico("SUPORTEESCPOS");
  // Answers in three ways: with SUPORTEESCPOS on, COLUNAS gives true and is written, LARGURA gives
  // false and is skipped, and TEF_VIAS gives no value, which means written regardless.
  auto condicional = [&](const QString& chave) {
    for (const char* c : kComSuporte)
      if (chave == QLatin1String(c)) return std::optional<bool>(comSuporte);
    for (const char* c : kSemSuporte)
      if (chave == QLatin1String(c)) return std::optional<bool>(!comSuporte);
    return std::optional<bool>();
  };
  Valores["IMPRIMIRITENSCOMANDA"] = Valores["CBITENS"];
  Valores["ATIVASATCARTAO"] = Valores["CKSAT"];
  for (const auto& c : kExplicitas) {
    const QString chave = QString::fromLatin1(c.Chave);
    if (auto grava = condicional(chave); grava && !*grava) continue;
    if (chave == QLatin1String("EDTXMESA") || chave == QLatin1String("EDTXCOMANDA")) {
      const bool sim = Logico(chave == QLatin1String("EDTXMESA") ? "TAXAADICIONAL" : "TAXAADICIONALCOMANDA");
      // The fee is kept as text in Valores, so it is parsed here and not sent through
      // GravaChaveRegras: "10,5" is stored as 10.5, and with its box off as 0.
      f.GravaReal(chave, sim ? TaxaServicoTexto(Texto(chave)).value_or(0) : 0);
      continue;
    }
    GravaChaveRegras(f, chave, c.Tipo, Valores.value(chave));
  }
  f.GravaLogico("IMPRIMIRITENSCOMANDA", Logico("CBITENS"));
  f.GravaLogico("ATIVASATCARTAO", Logico("CKSAT"));
  f.GravaInteiro("TEF_TIPO", Inteiro("CBXGP"));
  for (const auto& c : ChavesConfiguracao()) {
    const QString chave = QString::fromLatin1(c.Chave);
    GravaChaveRegras(f, chave, c.Tipo, Valores.value(chave));
  }
  f.Salva();
  transacao.Commit();
}

bool TConfiguracaoRegras::AlteraCep(const QString& cep) {
  TQuery q;
  // The postal code is compared for equality as given, so it must have the form stored in CEPS.
  // When it is not found nothing in Empresa changes.
  if (!AbreSQL(q,
               " SELECT CEP.CEP_001, CEP.CID_001, CEP.CEP_002, CEP.CEP_004, CEP.CEP_003,   CID.CID_002, EST.EST_003, "
               "PAI.PAI_002  FROM CEPS CEP  LEFT OUTER JOIN CIDADES CID ON (CID.CID_001 = CEP.CID_001)  LEFT OUTER "
               "JOIN ESTADOS EST ON (EST.EST_001 = CID.EST_001)  LEFT OUTER JOIN PAISES PAI ON (PAI.PAI_001 = "
               "EST.PAI_001)  where CEP.CEP_002 = :cep",
               {cep}))
    return false;
  Empresa["cep_002"] = cep;
  Empresa["cep_004"] = q.FieldByName("cep_004").Value();
  // The city's name, state, country and IBGE code are left to AlteraCidade, so both ways of
  // choosing a city fill the same fields.
  AlteraCidade(q.FieldByName("cid_001").Value());
  return true;
}

void TConfiguracaoRegras::AlteraCidade(const QVariant& cidade) {
  // The city's code and the four values derived from it are cleared together, so no name or state
  // stays beside an empty city.
  if (cidade.isNull() || cidade.toString().isEmpty()) {
    Empresa["cid_001"] = QVariant();
    Empresa["cid_002"] = Empresa["est_003"] = Empresa["pai_002"] = Empresa["cod_ibge"] = QVariant();
    return;
  }
  TQuery q;
  if (!AbreSQL(q, "select cid_002 from cidades where cid_001 = :cid_001", {cidade})) {
    MostraAviso(QStringLiteral("Cidade não encontrada(o)!"));
    Empresa["cid_001"] = QVariant();
    Abort();
  }
  Empresa["cid_001"] = cidade.toInt();
  Empresa["cid_002"] = q.Fields(0).Value();
  AbreSQL(q,
          " select e.est_003, p.pai_002, c.cid_003 from cidades c  join estados e  on c.est_001=e.est_001  join "
          "paises p on e.pai_001=p.pai_001  where c.cid_001 = :cid_001",
          {cidade});
  Empresa["est_003"] = q.FieldByName("est_003").Value();
  Empresa["pai_002"] = q.FieldByName("pai_002").Value();
  Empresa["cod_ibge"] = q.FieldByName("cid_003").Value();
  if (Empresa["cod_ibge"].toString().isEmpty())
    MostraAviso(QStringLiteral("A cidade selecionada não possui código de IBGE. Este é um campo obrigatório para "
                               "SAT e NFCe!"));
}

QString TConfiguracaoRegras::MascaraDocumento(int tipo) {
  // Type 1 is the CNPJ with 14 digits, 2 the CPF with 11; other types have no mask, and
  // AlteraTipoDocumento then leaves the number as typed.
  if (tipo == 1) return QStringLiteral("99.999.999/9999-99");
  if (tipo == 2) return QStringLiteral("999.999.999-99");
  return {};
}

void TConfiguracaoRegras::AlteraTipoDocumento(int tipo) {
  Empresa["emp_012"] = tipo;
  const QString mascara = MascaraDocumento(tipo);
  if (!mascara.isEmpty()) Empresa["emp_004"] = AplicaMascaraDigitos(Empresa.value("emp_004").toString(), mascara);
}
