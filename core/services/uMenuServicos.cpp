/*
 * Provides the services the menus share: permission and open-register checks, the loading of the
 * register into the session, the cash drawer and receipt printer, the minimum stock warning, the
 * status texts and the justification dialog. Most results pass through SessaoAtual:
 * carregaCaixaUsuario writes the register there, and the check and the status bar read it later.
 * The drawer and the receipts use the same printer object, so each use closes it before setting it
 * up again. Checks that refuse show a message and then call Abort().
 */
#include "uMenuServicos.h"

#include <QPlainTextEdit>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTime>
#include <QWidget>

#include <memory>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uConfirmacaoSenha.h"
#include "uFormatoBR.h"
#include "uMemo.h"
#include "uSessao.h"
#include "uFuncoes.h"
#include "uPerfilImpressora.h"
#include "uPermissoes.h"

namespace {

// A caption as the user reads it: without accelerator marks and outer blanks.
QString Legenda(QString texto) { return texto.remove(QLatin1Char('&')).trimmed(); }

// A time column read into the session's date-time fields (day zero of the
// platform, 30/12/1899, as a time alone always was).
QDateTime HoraComoDataHora(const TField& f) {
  // A null column gives an invalid date-time, not midnight.
  if (f.IsNull()) return {};
  const QVariant& v = f.Value();
  // A time of 08:30 becomes 30/12/1899 08:30; the status bar formats only its hour and minute.
  if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
  return f.AsDateTime();
}

}  // namespace

namespace {
// Not owned: whoever registers the object must clear or replace the pointer before destroying it.
// It is null until then, so users of ServicosPrincipais() test it.
TServicosMenu* servicosPrincipais = nullptr;
}  // namespace

TServicosMenu* ServicosPrincipais() { return servicosPrincipais; }
void DefineServicosPrincipais(TServicosMenu* servicos) { servicosPrincipais = servicos; }

TServicosMenu::TServicosMenu(QSqlDatabase conexao)
    : Conexao(std::move(conexao)), VURuPosPrinter1(std::make_unique<TVURuPosPrinter>()) {
  VURuPosPrinter1->SetModelo(ppEscPosEpson);
  VURuPosPrinter1->CortaPapel = false;
  VURuPosPrinter1->ConfigQRCode.SetTipo(2);
  VURuPosPrinter1->ConfigQRCode.SetLarguraModulo(4);
}

TServicosMenu::~TServicosMenu() = default;

// ---- rights

const QStringList& TServicosMenu::ColunasPermissao() { return ColunasPermissaoUsuario(); }

bool TServicosMenu::ColunaPermissaoValida(const QString& coluna) { return ColunaPermissaoUsuarioValida(coluna); }

// There is no result to test: a refusal is signalled by Abort() after the warning.
void TServicosMenu::VerificaPermissaoAcesso(bool flag) const {
  if (flag) return;
  MostraAviso(QStringLiteral("Acesso negado para o usuário %1!").arg(SessaoAtual.sUsuario));
  Abort();
}

// id_usuario is overwritten even when the confirmation did not succeed, so callers may use it only
// after a true result. Without a parent the dialog belongs to the main window.
bool TServicosMenu::ConfirmacaoSenha(const QString& campo_permissao, int& id_usuario, QWidget* parent) {
  auto dlg = std::make_unique<TfrmConfirmacaoSenha>(parent ? parent : Janela, campo_permissao);
  ExecutaModal(*dlg);
  id_usuario = dlg->id_usuario_retorno;
  return dlg->Tag == 1;
}

// ---- cash register

void TServicosMenu::VerificaCaixaAberto() const {
  if (SessaoAtual.iIDCaixa != 0) return;
  MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                   QStringLiteral("!"));
  Abort();
}

void TServicosMenu::carregaCaixaUsuario() {
  AplicaModoGarcom(LerConfigLogico(QStringLiteral("ckcaixa_garcom"), false));

  // The company's setting decides whether the register is looked up by station or for the whole
  // company. If the setting's query finds nothing, && skips the field read and the company-wide
  // search applies.
  TQuery q(Conexao);
  const bool porEstacao =
      AbreSQL(q, QStringLiteral("select b_pdv_nao_coletivo from empresas where emp_001=:EMP"), {SessaoAtual.iEmp}) &&
      q.Fields(0).AsBoolean();
  // The station's name travels as a parameter, never inside the text.
  const QString condicao = porEstacao ? QStringLiteral("c.terminal=:TERMINAL") : QStringLiteral("true");
  // The values follow the order of the placeholders in the text: by station it is the computer
  // name, then the company; otherwise the condition is the literal true, has no placeholder, and
  // the company is the only value.
  QVariantList parametros;
  if (porEstacao) parametros << NomeComputador();
  parametros << SessaoAtual.iEmp;
  // Takes the latest opening among the registers in situation 4. The session's user is not part of
  // the filter; usuario_caixa is the name of the user recorded in that register, who may be
  // someone else.
  const bool achou = AbreSQL(
      q,
      QStringLiteral(" select c.id_caixa, c.data_abertura, c.hora_abertura,  u.usu_002 as usuario_caixa "
                     " from caixa c "
                     " join usuarios u on u.usu_001=c.id_usuario "
                     " where ") +
          condicao +
          QStringLiteral(" and c.id_situacao=4 and c.id_empresa=:EMP"
                         " order by c.data_abertura desc, c.hora_abertura desc limit 1"),
      parametros);
  if (achou) {
    SessaoAtual.iIDCaixa = q.FieldByName(QStringLiteral("id_caixa")).AsInteger();
    SessaoAtual.dCaixaDataAbertura = q.FieldByName(QStringLiteral("data_abertura")).AsDateTime();
    SessaoAtual.dCaixaHoraAbertura = HoraComoDataHora(q.FieldByName(QStringLiteral("hora_abertura")));
    SessaoAtual.sUsuarioCaixa = q.FieldByName(QStringLiteral("usuario_caixa")).AsString();
  } else {
    // An id of 0 is what VerificaCaixaAberto and TextosStatus read as closed. The opening date and
    // time keep their former values, which TextosStatus uses only with another id.
    SessaoAtual.iIDCaixa = 0;
    SessaoAtual.sUsuarioCaixa.clear();
  }
}

// Works in both directions, so a call with false brings the tabs and commands back. The match is
// by caption, after Legenda turned "ESTO&QUE" into "ESTOQUE", and it is case-sensitive: a caption
// changed in the window must be changed in these lists too.
void TServicosMenu::AplicaModoGarcom(bool garcom) {
  static const QStringList abas = {QStringLiteral("CADASTROS"),   QStringLiteral("ESTOQUE"),
                                   QStringLiteral("CAIXA ATUAL"), QStringLiteral("FINANCEIRO"),
                                   QStringLiteral("RELATÓRIOS"),  QStringLiteral("GRÁFICO")};
  static const QStringList botoes = {QStringLiteral("CUPONS EMITIDOS"), QStringLiteral("CANCELAR CUPOM"),
                                     QStringLiteral("REIMPRIMIR CUPOM"), QStringLiteral("DEVOLUÇÃO DE VENDA")};
  if (Ribbon)
    for (int i = 0; i < Ribbon->count(); ++i)
      if (abas.contains(Legenda(Ribbon->tabText(i)))) Ribbon->setTabVisible(i, !garcom);
  if (Janela)
    for (QAction* a : Janela->findChildren<QAction*>())
      // A command whose screen is not built stays disabled ("semTela", the ribbon's mark).
      if (botoes.contains(Legenda(a->text()))) a->setEnabled(!garcom && !a->property("semTela").toBool());
}

// ---- printers

void TServicosMenu::AbrirGaveta(bool abortar_a_erro) {
  TVURuPosPrinter& imp = *VURuPosPrinter1;
  try {
    // PreparaImpressoraPOS leaves the shared printer active, so it may still be open with another
    // model and port.
    if (imp.GetAtivo()) imp.Desativar();
    // Only the model and the port are the drawer's; the rest stays as the last
    // printer profile left it.
    const int modelo = LerConfigInteiro(QStringLiteral("CBMODELOIMPGAVETA"), 0);
    // The setting is a plain integer, so its range is checked before the cast to the enumeration.
    // The exception ends in the handler below and becomes part of the warning.
    if (modelo < ppTexto || modelo > ppExterno)
      throw Exception("Modelo de impressora inválido: " + std::to_string(modelo));
    imp.SetModelo(static_cast<TVURuPosPrinterModelo>(modelo));
    imp.SetPorta(LerConfigTexto(QStringLiteral("CBPORTAIMPGAVETA"), QString()).toStdString());
    imp.Ativar();
    imp.AbrirGaveta(1);
    imp.Desativar();
  } catch (const std::exception& e) {
    // A second failure while closing is swallowed here, so that the warning still tells the first
    // error and the caller's choice about Abort() is still honoured.
    try {
      imp.Desativar();
    } catch (const std::exception&) {
      // The port is being given up anyway.
    }
    MostraAviso(QStringLiteral("Erro ao abrir a gaveta, verifique as configurações! Detalhes do erro:\r\n") +
                QString::fromUtf8(e.what()));
    // Called from inside the handler, so this function's own catch cannot take it.
    if (abortar_a_erro) Abort();
  }
}

bool TServicosMenu::ConfiguraImpressoraPOS(const QString& impressora) {
  QString erro;
  if (PreparaImpressoraPOS(impressora, erro)) return true;
  MostraErro(erro, kTituloAtencao);
  return false;
}

// Shows nothing itself: the failure text goes to erro, and ConfiguraImpressoraPOS is the variant
// that displays it. On success the printer stays active, ready for the caller to print.
bool TServicosMenu::PreparaImpressoraPOS(const QString& impressora, QString& erro) {
  TVURuPosPrinter& imp = *VURuPosPrinter1;
  try {
    const QString nome = impressora.toUpper();
    const QString arquivo = ArquivoPerfilImpressora(nome);
    // Closed before the profile file is looked for, so a missing profile leaves the printer
    // inactive rather than open with the former profile.
    if (imp.GetAtivo()) imp.Desativar();
    if (!QFileInfo::exists(arquivo))
      throw Exception(("Configuração do modo ESC/POS da impressora " + nome + " não encontrada!").toStdString());
    AplicaPerfilImpressora(LePerfilImpressora(arquivo, TPerfilImpressora::Vazio()), imp);
    // Set after the profile, so the paper cut is on whatever the profile did, and also after the
    // constructor's false.
    imp.CortaPapel = true;
    imp.Ativar();
    return true;
  } catch (const std::exception& e) {
    erro = QStringLiteral("Erro ao iniciar a impressora! Detalhes:\r\n") + QString::fromUtf8(e.what());
    return false;
  }
}

// ---- stock

void TServicosMenu::AvisaEsoqueMinimo(int id_material, const QString& tipo_venda, double qtd_mov) {
  // The letter picks the setting of its kind of sale, in either case; any other text counts as a
  // sale at the till.
  const QString tipo = tipo_venda.toUpper();
  QString chave;
  if (tipo == QLatin1String("M"))
    chave = QStringLiteral("CKAVISAESTOQUEMINIMOMESA");
  else if (tipo == QLatin1String("D"))
    chave = QStringLiteral("CKAVISAESTOQUEMINIMODELIVERY");
  else if (tipo == QLatin1String("C"))
    chave = QStringLiteral("CKAVISAESTOQUEMINIMOCOMANDA");
  else if (tipo == QLatin1String("B"))
    chave = QStringLiteral("CKAVISAESTOQUEMINIMOBALCAO");
  else
    chave = QStringLiteral("CKAVISAESTOQUEMINIMOPDV");
  if (!LerConfigLogico(chave, false)) return;

  // With 10 in stock, a minimum of 8 and a movement of 2, 10 - 2 <= 8 holds and the warning
  // appears, showing 10 as the stock because the movement is only subtracted in the comparison. A
  // material without a stock row counts as 0, and one with a minimum of 0 never warns.
  TQuery q(Conexao);
  // The quantity is a bound parameter: the station's decimal comma can never
  // reach the SQL text.
  if (!AbreSQL(q,
               QStringLiteral(
                   " select ((coalesce(stm.quantidade,0.0)-cast(:QTD as numeric)<=coalesce(m.mat_014,0.0))"
                   " and (m.mat_014>0.0)) as atingiu_minimo, "
                   " m.mat_014 as minimo, coalesce(stm.quantidade, 0.0) as estoque, m.mat_003 as descricao "
                   " from materiais m "
                   " left join setor_estoque_material stm on stm.id_material=m.mat_001"
                   " and stm.id_empresa=m.emp_001 and stm.id_setor=m.id_setor "
                   " where m.mat_001=:MAT and m.emp_001=:EMP "),
               {qtd_mov, id_material, SessaoAtual.iEmp}))
    return;
  if (!q.FieldByName(QStringLiteral("atingiu_minimo")).AsBoolean()) return;
  const TFormatoBR& f = FormatoBR();
  MostraErro(QStringLiteral("O produto %1 atingiu seu estoque mínimo!\r\nEstoque atual: %2\r\nEstoque mínimo: %3")
                 .arg(q.FieldByName(QStringLiteral("descricao")).AsString(),
                      f.FormataNumero(q.FieldByName(QStringLiteral("estoque")).AsFloat(), 3, false),
                      f.FormataNumero(q.FieldByName(QStringLiteral("minimo")).AsFloat(), 3, false)),
             kTituloAtencao);
}

// ---- status bar

QStringList TServicosMenu::TextosStatus() const {
  QString caixa;
  // The three texts go in through a single arg call, so a "%4" inside a user name is not taken for
  // a placeholder.
  if (SessaoAtual.iIDCaixa != 0)
    caixa = QStringLiteral("CAIXA ABERTO: (%1 - %2) ABERTURA: %3 %4")
                .arg(SessaoAtual.iIDCaixa)
                .arg(SessaoAtual.sUsuarioCaixa, SessaoAtual.dCaixaDataAbertura.toString(QStringLiteral("dd/MM/yyyy")),
                     SessaoAtual.dCaixaHoraAbertura.toString(QStringLiteral("HH:mm")));
  else
    caixa = QStringLiteral("CAIXA FECHADO");
  // The order is that of PaineisStatus: tmStatusTimer pairs texts and panels by index.
  return {SessaoAtual.sUsuario, QStringLiteral("SERVIDOR: ") + Conexao.hostName(),
          QStringLiteral("PC LOCAL: ") + NomeComputador(), caixa, SessaoAtual.sEmp};
}

void TServicosMenu::tmStatusTimer() {
  const QStringList textos = TextosStatus();
  // Stops at the shorter of the two lists and skips null panels, so a window may leave panels out.
  for (size_t i = 0; i < PaineisStatus.size() && i < size_t(textos.size()); ++i)
    if (PaineisStatus[i]) PaineisStatus[i]->setText(textos[int(i)]);
}

// ---- justification

QString SolicitaJustificativa(const QString& Nome_Janela, const QString& Titulo, const QString& Corpo_Titulo) {
  // Owned by the main window while one is open.
  QWidget* dono = ServicosPrincipais() ? ServicosPrincipais()->Janela : nullptr;
  // The dialog has both a parent and a unique_ptr. Deleting a Qt child removes it from its parent,
  // so it is destroyed once, at the end of this function.
  std::unique_ptr<TfrmMemo> f(TfrmMemo::Criar_Justificativa(Nome_Janela, Titulo, Corpo_Titulo, dono));
  // A cancel comes back as an empty text; the overload with `inicial` tells it apart with nullopt.
  if (ExecutaModal(*f) != QDialog::Accepted) return {};
  return f->Texto();
}

std::optional<QString> SolicitaJustificativa(const QString& Nome_Janela, const QString& Titulo,
                                             const QString& Corpo_Titulo, const QString& inicial) {
  QWidget* dono = ServicosPrincipais() ? ServicosPrincipais()->Janela : nullptr;
  std::unique_ptr<TfrmMemo> f(TfrmMemo::Criar_Justificativa(Nome_Janela, Titulo, Corpo_Titulo, dono));
  QString texto = inicial;
  // Removes one final line end only: "a\r\n" becomes "a", and "a\r\n\r\n" keeps one. The rest is
  // turned into the plain "\n" before it goes to the editor.
  if (texto.endsWith(QStringLiteral("\r\n"))) texto.chop(2);
  f->Memo1->setPlainText(texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (ExecutaModal(*f) != QDialog::Accepted) return std::nullopt;
  return f->Texto();
}

// Asks until `recusa` returns nullopt or the user cancels. `recusa` must hold a function; it gets
// the trimmed text, possibly empty, and that same trimmed text is returned when accepted.
std::optional<QString> SolicitaJustificativaAceita(
    const QString& Nome_Janela, const QString& Titulo, const QString& Corpo_Titulo,
    const std::function<std::optional<QString>(const QString& texto)>& recusa) {
  QString digitado;
  for (;;) {
    const std::optional<QString> texto = SolicitaJustificativa(Nome_Janela, Titulo, Corpo_Titulo, digitado);
    if (!texto) return std::nullopt;
    const QString aparado = texto->trimmed();
    const std::optional<QString> r = recusa(aparado);
    if (!r) return aparado;
    MostraInformacao(*r);
    // The text goes back untrimmed, so after a refusal the user corrects what was typed instead of
    // starting again.
    digitado = *texto;
  }
}
