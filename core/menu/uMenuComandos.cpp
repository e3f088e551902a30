#include "uMenuComandos.h"

#include <QHash>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>

#include "Funcao_DB.h"
#include "uArquivoBalanca.h"
#include "uBackup.h"
#include "uCaixaAberturaFechamento.h"
#include "uCaixaLancaMovimento.h"
#include "uCaixaStatus.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFuncoes.h"
#include "uLogin.h"
#include "uMenu.h"
#include "ufrmConfiguracao.h"

namespace {

void CmdExportaItensToledo(TfrmMenu& m) { m.ExportaArquivoBalanca(QStringLiteral("T")); }
void CmdExportaTaraToledo(TfrmMenu& m) { m.ExportaTara(); }
void CmdExportaItensFilizola(TfrmMenu& m) { m.ExportaArquivoBalanca(QStringLiteral("F")); }
void CmdBackup(TfrmMenu& m) {
  if (PerguntaSimNao(QStringLiteral("Confirma a execução da rotina de backup?"))) m.ExecutaBackup(true);
}
void CmdSuporteRemoto(TfrmMenu& m) { m.SuporteRemoto(); }
// The main window follows what the settings window changed once it closes.
void CmdConfiguracaoPrincipal(TfrmMenu& m) {
  auto frm = TfrmConfiguracao::Cria(*m.Servicos, DonoTelas(m));
  if (!frm) return;
  ExecutaModal(*frm);
  m.ConfiguracaoPrincipalFechada();
}
void CmdSairDoSistema(TfrmMenu& m) { m.close(); }
void CmdVideos(TfrmMenu&) {
  MostraInformacao(QStringLiteral("Em breve estaremos disponibilizando videos para vocês."));
}
void CmdContato(TfrmMenu& m) { MostraInformacao(m.TextoContato()); }

// The cash register's windows: each is made by a factory that returns nothing when
// a check refused (its message was shown), then run modally and freed.
template <class T>
void AbreJanelaCaixa(std::unique_ptr<T> janela) {
  if (janela) ExecutaModal(*janela);
}
void CmdCaixaAtual(TfrmMenu& m) { AbreJanelaCaixa(TfrmCaixaStatus::Cria(*m.Servicos, DonoTelas(m))); }
void CmdAberturaCaixa(TfrmMenu& m) {
  AbreJanelaCaixa(TfrmCaixaAberturaFechamento::Cria(*m.Servicos, DonoTelas(m), QStringLiteral("A")));
}
void CmdFechamentoCaixa(TfrmMenu& m) {
  AbreJanelaCaixa(TfrmCaixaAberturaFechamento::Cria(*m.Servicos, DonoTelas(m), QStringLiteral("F")));
}
void CmdSuprimento(TfrmMenu& m) {
  AbreJanelaCaixa(TfrmCaixaLancaMovimento::Cria(*m.Servicos, DonoTelas(m), QStringLiteral("E")));
}
void CmdSangria(TfrmMenu& m) {
  AbreJanelaCaixa(TfrmCaixaLancaMovimento::Cria(*m.Servicos, DonoTelas(m), QStringLiteral("S")));
}

const char* const kAbas[] = {"VENDAS",     "CADASTROS", "ESTOQUE", "CAIXA ATUAL",
                             "FINANCEIRO", "RELATÓRIOS", "GRÁFICO", "CONFIGURAÇÃO DO SISTEMA",
                             "AJUDA"};

const TComandoMenu kComandos[] = {
    // VENDAS
    {"VENDAS", "VENDAS", "  &MESA", "btMesa", nullptr},
    {"VENDAS", "VENDAS", "  COMANDA", "btComanda", nullptr},
    {"VENDAS", "VENDAS", "  DELIVERY", "btDelivery", nullptr},
    {"VENDAS", "VENDAS", "  BALCÃO", "btBalcao", nullptr},
    {"VENDAS", "VENDAS", "  PDV", "btPdv", nullptr},
    {"VENDAS", "VENDAS", "  TOUCH", "btTouch", nullptr},
    {"VENDAS", "VENDAS", "  NFE", "btNfe", nullptr},
    {"VENDAS", "VENDAS", "FECHAMENTO DE CONTAS", "btFecharconta", nullptr},
    {"VENDAS", "VENDAS", "MONITOR DE PREPARO", "btMonitorPreparo", nullptr},
    {"VENDAS", "VENDAS", "MONITOR DE ENTREGA", "btMonitorEntrega", nullptr},
    {"VENDAS", "VENDAS", "BLOQUEIO/DESBLOQUEIO COMANDA", "dxBarLargeButton46", nullptr},
    {"VENDAS", "VENDAS", "RESUMO DA CASA", "btResumoCasa", nullptr},
    {"VENDAS", "VENDAS", "CANCELAR CUPOM", "btCancelarCupom", nullptr},
    {"VENDAS", "VENDAS", "REIMPRIMIR CUPOM", "btReimprimirCupom", nullptr},
    {"VENDAS", "VENDAS", "CUPONS EMITIDOS", "btCuponsEmitidos", nullptr},
    // CADASTROS
    {"CADASTROS", "VENDAS", "  PRODUTOS", "btProdutos", nullptr},
    {"CADASTROS", "VENDAS", "  CATEGORIA", "btCategoria", nullptr},
    {"CADASTROS", "VENDAS", "  INGREDIENTES ", "btIngredientes", nullptr},
    {"CADASTROS", "VENDAS", "        COMBO", "dxBarLargeButton29", nullptr},
    {"CADASTROS", "VENDAS", "  OPCIONAIS", "btOpcionais", nullptr},
    {"CADASTROS", "VENDAS", "  MESAS", "btCadMesas", nullptr},
    {"CADASTROS", "VENDAS", "  UNIDADES", "btUnidades", nullptr},
    {"CADASTROS", "VENDAS", "  TARA", "btTara", nullptr},
    {"CADASTROS", "VENDAS", "         COMANDA", "dxBarLargeButton44", nullptr},
    {"CADASTROS", "FINANCEIRO", " FORMAS DE PAGAMENTO", "btFormasPagamento", nullptr},
    {"CADASTROS", "FINANCEIRO", "  CONTAS", "btContas", nullptr},
    {"CADASTROS", "FINANCEIRO", " CONTA CORRENTE", "btContaCorrente", nullptr},
    {"CADASTROS", "FINANCEIRO", " CONDIÇÕES DE PAGAMENTO", "btCondicoesPagamento", nullptr},
    {"CADASTROS", "SISTEMA", "  CLIENTES ", "btClientes", nullptr},
    {"CADASTROS", "SISTEMA", "  FORNECEDORES", "btFornecedores", nullptr},
    {"CADASTROS", "SISTEMA", "  BAIRRO", "btBairro", nullptr},
    {"CADASTROS", "SISTEMA", "  USUÁRIOS", "btUsuarios", nullptr},
    {"CADASTROS", "SISTEMA", "CIDADES", "btCidades", nullptr, "OUTROS CADASTROS"},
    {"CADASTROS", "SISTEMA", "NCM", "btNcm", nullptr, "OUTROS CADASTROS"},
    {"CADASTROS", "SISTEMA", "SETOR DE ESTOQUE", "btSetorEstoque", nullptr, "OUTROS CADASTROS"},
    // ESTOQUE
    {"ESTOQUE", "ESTOQUE", "ESTOQUE ATUAL", "btEstoqueAtual", nullptr},
    {"ESTOQUE", "ESTOQUE", "MOVIMENTAÇÃO DE ESTOQUE   ", "btMovimentacaoEstoque", nullptr},
    {"ESTOQUE", "ESTOQUE", " PRODUTOS MAIS VENDIDOS", "btEstoqueMaisVendidos", nullptr},  // no action
    {"ESTOQUE", "ESTOQUE", "ESTOQUE MINIMO", "btEstoqueMinimo", nullptr},
    {"ESTOQUE", "ESTOQUE", "REAJUSTE DE PREÇOS", "btReajustePrecos", nullptr},
    {"ESTOQUE", "ESTOQUE", "NFE ENTRADA", "btNfeEntrada", nullptr},
    {"ESTOQUE", "ESTOQUE", "TRANSFERÊNCIA DE ESTOQUE", "btTransferenciaEstoque", nullptr},
    {"ESTOQUE", "ESTOQUE", "AJUSTE ESTOQUE", "btAjusteEstoque", nullptr},
    // CAIXA ATUAL
    {"CAIXA ATUAL", "CAIXA", "CAIXA ATUAL", "btCaixaAtual", CmdCaixaAtual},
    {"CAIXA ATUAL", "CAIXA", "ABERTURA DE CAIXA", "btAberturaCaixa", CmdAberturaCaixa},
    {"CAIXA ATUAL", "CAIXA", "FECHAMENTO DE CAIXA", "btFechamentoCaixa", CmdFechamentoCaixa},
    {"CAIXA ATUAL", "CAIXA", "ENTRADA  (SUPRIMENTO)", "btSuprimento", CmdSuprimento},
    {"CAIXA ATUAL", "CAIXA", "SANGRIA  (SAÍDA)", "btSangria", CmdSangria},
    // FINANCEIRO
    {"FINANCEIRO", "FINANCEIRO", "CONTAS A PAGAR", "btContasPagar", nullptr},
    {"FINANCEIRO", "FINANCEIRO", "CONTAS A RECEBER", "btContasReceber", nullptr},
    {"FINANCEIRO", "FINANCEIRO", "RELATÓRIO DE CONTAS À PAGAR", "btRelatorioContasPagar", nullptr},
    {"FINANCEIRO", "FINANCEIRO", "RELATÓRIO DE CONTAS À RECEBER", "btRelatorioContasReceber", nullptr},
    {"FINANCEIRO", "FINANCEIRO", "  LANÇAMENTOS", "btLancamentos", nullptr},
    {"FINANCEIRO", "FINANCEIRO", "ENTRADA X SAÍDA", "btEntradaSaida", nullptr},
    // RELATÓRIOS
    {"RELATÓRIOS", "RELATÓRIOS", "RESUMO FINANCEIRO", "btResumoFinanceiro", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "RESUMO DE VENDAS", "btResumoVendas", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "SANGRIA E SUPRIMENTO", "btSangriaSuprimento", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "PRODUTOS MAIS VENDIDOS", "btProdutosMaisVendidos", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "PRODUTOS CANCELADOS", "btProdutosCancelados", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "HISTÓRICO DE PEDIDOS", "btHistoricoPedidos", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "MOVIMENTAÇÃO DE CREDITO DE CLIENTE", "btMovimentoCreditoCliente", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "RANKING DE ATENDIMENTO", "btRankingAtendimento", nullptr, nullptr, true},
    {"RELATÓRIOS", "RELATÓRIOS", "TAXA E SERVIÇO", "btTaxaServico", nullptr},
    {"RELATÓRIOS", "RELATÓRIOS", "CAIXINHA DOS GARÇONS", "btCaixinhaGarcons", nullptr, "OUTROS RELATÓRIOS"},
    {"RELATÓRIOS", "RELATÓRIOS", "CUPOM FISCAL EMITIDOS", "btCupomFiscalEmitidos", nullptr, "OUTROS RELATÓRIOS"},
    {"RELATÓRIOS", "RELATÓRIOS", "COMISSÃO DOS VENDEDORES", "btComissaoVendedores", nullptr, "OUTROS RELATÓRIOS"},
    {"RELATÓRIOS", "RELATÓRIOS", "CURVA ABC PAGAMENTOS", "btCurvaABCPagamentos", nullptr, "OUTROS RELATÓRIOS"},
    {"RELATÓRIOS", "RELATÓRIOS", "CURVA ABC", "btCurvaABC", nullptr, "OUTROS RELATÓRIOS"},
    {"RELATÓRIOS", "RELATÓRIOS", "  ANIVERSARIANTES ", "btAniversariantes", nullptr},
    // GRÁFICO
    {"GRÁFICO", "FINANCEIRO", "FINANCEIRO ACUMULADO", "btFinanceiroAcumulado", nullptr},
    {"GRÁFICO", "FINANCEIRO", " FINANCEIRO POR DIA", "btFinanceiroPorDia", nullptr},          // no action
    {"GRÁFICO", "FINANCEIRO", " FINANCEIRO POR PERIODO", "btFinanceiroPorPeriodo", nullptr},  // no action
    {"GRÁFICO", "TOP 20", "20 PRODUTOS MAIS VENDIDOS", "btGrafMaisVendidos", nullptr},
    {"GRÁFICO", "TOP 20", "20 PRODUTOS MENOS VENDIDOS", "btGrafMenosVendidos", nullptr},
    {"GRÁFICO", "TOP 20", "20 MELHORES CLIENTES", "btGrafMelhoresClientes", nullptr},
    {"GRÁFICO", "TOP 20", "LUCRO DE PRODUTOS VENDIDOS", "btGrafLucroProdutos", nullptr},
    // CONFIGURAÇÃO DO SISTEMA
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "CONFIGURAÇÃO PRINCIPAL", "btConfiguracaoPrincipal",
     CmdConfiguracaoPrincipal},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "Toledo MGV6 - Itens", "btBalancaToledoItens",
     CmdExportaItensToledo, "EXPORTAR BALANÇA"},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "Toledo MGV6 - Tara", "btBalancaToledoTara",
     CmdExportaTaraToledo, "EXPORTAR BALANÇA"},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "Filizola Smart - Itens", "btBalancaFilizolaItens",
     CmdExportaItensFilizola, "EXPORTAR BALANÇA"},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "  BACKUP", "btBackup", CmdBackup},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", "ENVIO DE DOCUMENTOS FISCAIS", "btEnvioDocumentosFiscais", nullptr},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", " SUPORTE REMOTO", "btSuporteRemoto", CmdSuporteRemoto},
    {"CONFIGURAÇÃO DO SISTEMA", "CONFIGURAÇÕES", " SAIR DO SISTEMA", "btSairSistema", CmdSairDoSistema},
    // AJUDA
    {"AJUDA", "SITE", "  VÍDEOS", "btVideos", CmdVideos},
    {"AJUDA", "SITE", "  CONTATO", "btContato", CmdContato},
};

QString SQLComposicao() {
  // A derived table, so that a search by a column of the list ("id_composicao")
  // names one column and not one of each joined table.
  return QStringLiteral(
      "select * from (SELECT cmp.id_composicao, cmp.descricao, cmp.valor_custo, cmp.estoque_minimo,     "
      "cast(fn_situacoes(cmp.id_situacao) as varchar(200)) as staus_desc,             "
      "sec.quantidade as estoque, cmp.id_empresa                   "
      "FROM composicao cmp "
      "left outer join setor_estoque_composicao sec on sec.id_composicao=cmp.id_composicao "
      "and sec.id_empresa=cmp.id_empresa and sec.id_setor=cmp.id_setor) cmp ");
}

QList<int> Intervalo(int de, int ate) {
  QList<int> l;
  for (int i = de; i <= ate; ++i) l << i;
  return l;
}

}  // namespace

std::span<const char* const> AbasMenu() { return kAbas; }
std::span<const TComandoMenu> ComandosMenu() { return kComandos; }

namespace {
QHash<QString, TAbreTela>& AberturasDefinidas() {
  static QHash<QString, TAbreTela> aberturas;
  return aberturas;
}
}  // namespace

void DefineAberturaComando(const char* nome, TAbreTela abre) {
  if (abre)
    AberturasDefinidas().insert(QString::fromLatin1(nome), abre);
  else
    AberturasDefinidas().remove(QString::fromLatin1(nome));
}

TAbreTela AberturaDefinida(const char* nome) {
  return AberturasDefinidas().value(QString::fromLatin1(nome), nullptr);
}

TAbreTela AberturaComando(const TComandoMenu& comando) {
  return AberturasDefinidas().value(QString::fromLatin1(comando.Nome), comando.Abre);
}

const TComandoMenu* ComandoMenu(const QString& nome) {
  for (const TComandoMenu& c : kComandos)
    if (nome == QLatin1String(c.Nome)) return &c;
  return nullptr;
}

QString NomeListaMenu(const QString& lista) {
  if (lista == QStringLiteral("OUTROS CADASTROS")) return QStringLiteral("btOutrosCadastros");
  if (lista == QStringLiteral("EXPORTAR BALANÇA")) return QStringLiteral("btExportarBalanca");
  if (lista == QStringLiteral("OUTROS RELATÓRIOS")) return QStringLiteral("btOutrosRelatorios");
  return {};
}

QList<TArgumentosLista> ListasMenu(int empresa) {
  const QString emp = QString::number(empresa);
  const QString porEmp = QStringLiteral(" emp_001=") + emp;
  const QString porIdEmp = QStringLiteral(" id_empresa=") + emp;
  return {
      {"TfrmConsCliente", "Clientes",
       "select cli_001, emp_001, Cli_002,  CLI_012, CLI_013, codigo_fidelidade, cidade_desc,  "
       "cast(fn_situacoes(SIT_001) as varchar(100)) as situacao from clientes",
       {0, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 5, 6},
       {"Código", "Nome", "Telefone 1", "Telefone 2", "Cód. Fidelidade", "Cidade", "Status"}, 1, porEmp},
      {"TfrmConsComposicao", "Consulta Ingrediente/Item de Composição", SQLComposicao(),
       {0, 1, 2, 3, 5, 4}, {0, 1},
       {"Código", "Descrição", "Valor Custo", "Est. Mímino", "Est. Atual", "Status"}, 1,
       QStringLiteral(" cmp.id_empresa=") + emp},
      {"TfrmConsFornecedor", "Fornecedores",
       "select id_fornecedor, nome_fantasia, razao_social,  cast(case when tipo_pessoa='J' then "
       "'Jurídica' else 'Física' end as varchar(10)) as tipo_p,  cnpj, cpf, nome_contato1, "
       "telefone1, telefone2, celular1,  cast(fn_situacoes(id_situacao) as varchar(100)) as "
       "situacao from fornecedor ",
       Intervalo(0, 10), {0, 1, 2, 4, 5, 6, 7},
       {"Código", "Fornecedor", "Razão Social", "Tipo", "CNPJ", "CPF", "Contato", "Telefone 1",
        "Telefone 2", "Celular", "Status"},
       1, porIdEmp},
      {"TfrmConsUnidade", "Unidades de Medida", " select uni_001,uni_002,uni_003 from unidades ",
       {0, 1, 2}, {0, 1, 2}, {"Código", "Unidade", "Sigla"}, 1, porEmp},
      {"TfrmConsFormaPgto", "Formas de Pagamento",
       "select for_001, for_002, cast(fn_situacoes(sit_001)  as varchar(100)) as desc_status from formapgto",
       {0, 1, 2}, {0, 1}, {"Código", "Descrição", "Status"}, 1, porEmp},
      {"TfrmConsCidade", "Cidades",
       "select c.cid_001, c.cid_002, c.cid_003, e.est_003 from cidades c join estados e on c.est_001=e.est_001",
       {0, 1, 2, 3}, {1, 2}, {"Código", "Cidade", "Código IBGE", "UF"}, 0, {}},
      {"TfrmConsTara", "Tara", "select tar_001, emp_001, descricao, peso, sit_001 from tara", {0, 2},
       {0, 2}, {"Código", "Descrição"}, 1, porEmp},
      {"TfrmConsComanda", "Comandas", "select com_001, emp_001, com_002, com_003 from comanda",
       {0, 2, 3}, {0, 2, 3}, {"Código", "Descrição", "Número"}, 1,
       QStringLiteral("sit_001 = 4 and emp_001=") + emp},
      {"TfrmConsBairro", "Bairro",
       "select bai_001, emp_001, bai_002, bai_003,sit_001,  fn_situacoes(sit_001) as situacao_desc from bairro",
       {0, 2, 3, 5}, {0, 2, 3}, {"Código", "Bairro", "Taxa", "Status"}, 1, porEmp},
      {"TfrmConsOpcionais", "Consulta de Opcionais",
       " select id_opcional, descricao, valor,  cast(fn_situacoes(id_situacao) as varchar(200)) as "
       "staus_desc from opcional",
       {0, 1, 2, 3}, {0, 1, 2}, {"Código", "Descrição", "Valor", "Status"}, 1, porIdEmp},
      {"TfrmConsConta", "Contas",
       "select c.id_conta, c.descricao,  cast(case when c.b_pagar then 'SIM' else 'NÃO' end as "
       "varchar(3))as b_pagar,  cast(case when c.b_receber then 'SIM' else 'NÃO' end as varchar(3)) "
       "as  b_receber,  cast(fn_situacoes(c.id_situacao) as varchar(100)) as status  from conta  c ",
       Intervalo(0, 4), {0, 1}, {"Código", "Conta", "C. Pagar", "C. Receber", "Status"}, 1, porIdEmp},
      {"TfrmConsContaCorrente", "Conta Corrente",
       " select id_contacorrente,  agencia, conta, banco, saldo,  cast(fn_situacoes(id_situacao) as "
       "varchar(100)) as status from contacorrente ",
       Intervalo(0, 5), {0, 1, 2, 3}, {"Código", "Agência", "Conta", "Banco", "Saldo", "Status"}, 1,
       porIdEmp},
      {"TfrmConsCondicaoPagamento", "Condição de Pagamento",
       " select id_condicaopagamento, descricao, numero_parcelas,  fn_situacoes(id_situacao) as "
       "desc_situacao  from condicaopagamento",
       {0, 1, 2, 3}, {0, 1}, {"Código", "Descrição", "Nro. Parcelas", "Status"}, 1, porIdEmp},
      {"TfrmConsCategoria", "Categoria", "select cat_001,cat_002 from categoria", {0, 1}, {0, 1},
       {"Código", "Descrição"}, 1, porEmp},
      {"TfrmConsIBPT", "NCM", "select ibpt_001, ncm, descricao from IBPT", {1, 2}, {1, 2},
       {"NCM", "Descrição"}, 1, {}},
      {"TfrmConsSetor", {},
       "select id_setor, descricao,  cast(fn_situacoes(id_situacao) as varchar(100)) as situacao  "
       "from setor_estoque",
       {0, 1, 2}, {0, 1}, {"Código", "Setor", "Status"}, 1, QStringLiteral("id_empresa=") + emp},
  };
}

TArgumentosLista ListaMenu(const QString& classe, int empresa) {
  for (TArgumentosLista& l : ListasMenu(empresa))
    if (l.Classe == classe) return l;
  return {};
}

QWidget* DonoTelas(TfrmMenu& menu) { return &menu; }

// ---- the main window's commands

namespace {

TEscolheArquivoSalvar& EscolhaArquivoSalvar() {
  static TEscolheArquivoSalvar e;
  return e;
}

// The wait cursor for as long as the scope runs.
struct TCursorEspera {
  TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TEscolheArquivoSalvar DefineEscolhaArquivoSalvar(TEscolheArquivoSalvar escolha) {
  return std::exchange(EscolhaArquivoSalvar(), std::move(escolha));
}

bool TfrmMenu::ExecutaBackup(bool exibe_alertas) {
  const QString cfg = cdsCFG.FileName;
  TParametrosBackup p;
  p.CaminhoPgDump = CaminhoPgDumpBackup(LerConfigTexto(QString::fromLatin1(kChaveCaminhoPgDump), cfg, {}));
  p.Repositorio = PastaBackup(LerConfigTexto(QString::fromLatin1(kChaveRepositorioBkp), cfg, {}));
  const QString repositorio2 = LerConfigTexto(QString::fromLatin1(kChaveRepositorioBkp2), cfg, {}).trimmed();
  if (!repositorio2.isEmpty()) p.Repositorio2 = CaminhoPrograma(repositorio2);
  p.Servidor = conexao.hostName();
  p.Porta = conexao.port() > 0 ? conexao.port() : 5432;
  p.Usuario = conexao.userName();
  p.Banco = conexao.databaseName();
  p.Senha = conexao.password();
  p.PastaPrograma = PastaPrograma();

  std::unique_ptr<QProgressDialog> progresso;
  if (exibe_alertas) {
    progresso = std::make_unique<QProgressDialog>(this);
    progresso->setObjectName(QStringLiteral("dlgProgressoBackup"));
    progresso->setWindowTitle(QStringLiteral("Backup"));
    progresso->setCancelButton(nullptr);
    progresso->setRange(0, 4);
    progresso->setMinimumDuration(0);
    progresso->setWindowModality(Qt::WindowModal);
    progresso->setMinimumWidth(420);
  }
  const TResultadoBackup r = ExecutaBackupBanco(
      p, QDateTime::currentDateTime(),
      [&](int etapa, const QString& texto) {
        if (!progresso) return;
        progresso->setLabelText(texto);
        progresso->setValue(etapa);
        QCoreApplication::processEvents();
      },
      [&] {
        if (progresso) QCoreApplication::processEvents();
      });
  progresso.reset();
  if (exibe_alertas)
    for (const TMensagemBackup& m : r.Mensagens) {
      if (m.Icone == IconeMensagem::Erro)
        MostraErro(m.Texto, m.Titulo);
      else if (m.Icone == IconeMensagem::Aviso)
        MostraAviso(m.Texto, m.Titulo);
      else
        MostraInformacao(m.Texto, m.Titulo);
    }
  return r.Sucesso;
}

void TfrmMenu::BackupAutomatico() {
  const QString cfg = cdsCFG.FileName;
  if (!LerConfigLogico(QString::fromLatin1(kChaveBackupAutomatico), cfg, false)) return;
  TCursorEspera espera;
  const QString pgDump = CaminhoPgDumpBackup(LerConfigTexto(QString::fromLatin1(kChaveCaminhoPgDump), cfg, {}));
  if (pgDump.isEmpty() || !QFileInfo(pgDump).isFile()) return;
  const QString pasta = PastaBackup(LerConfigTexto(QString::fromLatin1(kChaveRepositorioBkp), cfg, {}));
  QList<TArquivoBackup> antigos;
  if (QFileInfo(pasta).isDir()) antigos = ListaArquivosBackup(pasta);
  if (!BackupVencido(antigos, QDateTime::currentDateTime())) return;
  // Old archives go only once a new one has passed its test.
  if (!ExecutaBackup(true)) return;
  if (!LerConfigLogico(QString::fromLatin1(kChaveBackupExcluirAntigos), cfg, false)) return;
  for (const QString& nome : ArquivosBackupExcedentes(antigos)) QFile::remove(IncluiBarraFinal(pasta) + nome);
}

void TfrmMenu::ExportaArquivoBalanca(const QString& fabricante) {
  if (fabricante.toUpper() == QLatin1String("T"))
    ExportaBalanca(QStringLiteral("ITENSMGV.txt"), SQLProdutosBalanca(),
                   QStringLiteral("Nenhum produto marcado para exportação encontrado!"), ArquivoBalancaToledo);
  else
    ExportaBalanca(QStringLiteral("CADTXT.txt"), SQLProdutosBalanca(),
                   QStringLiteral("Nenhum produto marcado para exportação encontrado!"), ArquivoBalancaFilizola);
}

void TfrmMenu::ExportaTara() {
  ExportaBalanca(QStringLiteral("tara.txt"), SQLTarasBalanca(),
                 QStringLiteral("Nenhuma tara encontrada para exportação!"), ArquivoTaraToledo);
}

void TfrmMenu::ExportaBalanca(const QString& proposto, const QString& sql, const QString& nenhum,
                              QString (*monta)(TQuery&, QStringList*)) {
  const TEscolheArquivoSalvar& escolha = EscolhaArquivoSalvar();
  const QString arquivo =
      escolha ? escolha(proposto)
              : QFileDialog::getSaveFileName(this, {}, proposto, QStringLiteral("Txt (*.txt)"));
  if (arquivo.isEmpty()) return;
  TQuery q(conexao);
  if (!AbreSQL(q, sql, {SessaoAtual.iEmp})) {
    MostraInformacao(nenhum);
    return;
  }
  QStringList recusados;
  bool gravado = false;
  try {
    const QString texto = monta(q, &recusados);
    if (!texto.isEmpty()) {
      QSaveFile f(arquivo);
      if (!f.open(QIODevice::WriteOnly) || f.write(TextoBalancaAnsi(texto)) < 0 || !f.commit())
        throw Exception(f.errorString().toStdString());
      gravado = true;
    }
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Erro ao gerar o arquivo! Detalhes:\r\n") + QString::fromUtf8(e.what()), kTituloAtencao);
    return;
  }
  if (gravado) MostraInformacao(QStringLiteral("Arquivo gerado com sucesso!"));
  if (!recusados.isEmpty())
    MostraAviso(QStringLiteral("Ficaram fora do arquivo, pois um número não cabe no seu campo:\r\n") +
                recusados.join(QStringLiteral("\r\n")));
}

void TfrmMenu::SuporteRemoto() {
  const QString programa = CaminhoPrograma(QStringLiteral("Suporte\\Suporte Quorvi.exe"));
  if (!QFileInfo(programa).isFile()) {
    MostraInformacao(QStringLiteral("Aplicativo de suporte não encontrado no diretório do sistema!"));
    return;
  }
  if (!QProcess::startDetached(programa, {}, QFileInfo(programa).absolutePath()))
    MostraErro(QStringLiteral("Não foi possível iniciar o aplicativo de suporte:\r\n") + programa);
}

QString TfrmMenu::TextoContato() const {
  QString marca = SessaoAtual.sInfoDevSistema1;
  if (marca.isEmpty())
    if (const TMarca* m = MarcaDoIdentificador(QStringLiteral("QUORVI"))) marca = QString::fromUtf8(m->InfoDevSistema1);
  return QStringLiteral("Entre em contato conosco:\r\n") + marca;
}

void TfrmMenu::ConfiguracaoPrincipalFechada() {
  qrEmpresa->Close();
  qrEmpresaBeforeOpen();
  qrEmpresa->Open();
  carregaCaixaUsuario();
  verifica_modulo_sistema();
}

void TfrmMenu::act_SairExecute() {
  if (PerguntaSimNao(QStringLiteral("Deseja sair do sistema?"), QStringLiteral("ATENÇÃO"), 0)) close();
}

void TfrmMenu::act_LimpaGradeUsuarioExecute() {
  ExecutaSQLParametros(QStringLiteral("DELETE FROM LAYOUT_CONS WHERE EMP_001 = :EMP AND USU_001 = :USU"),
                       QVariantList{SessaoAtual.iEmp, SessaoAtual.iUsuario});
}
