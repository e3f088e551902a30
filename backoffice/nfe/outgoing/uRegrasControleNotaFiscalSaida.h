#pragma once
// The outgoing-note list's rules apart from its widgets: the filter (every typed
// value a bound parameter), the delete, the customer check, the send with its
// authorisation and stock posting, and the actions on a note already sent
// (cancellation, correction letter, prints, protocol query, e-mail).
//
// The send never issues a note twice. A note is claimed before it goes out:
// under its lock its status is checked again and the key of the document about
// to be sent is written to chave_envio_pendente and committed; no lock is held
// while the authority is called. An authorisation is then recorded in one
// transaction with the note locked and re-checked. A send whose fate is unknown
// (a time-out, a dropped connection) keeps that key and the saved document: the
// next send asks the authority for that key before anything else, records an
// authorisation found, sends the kept document again when the authority does
// not know it, records a denial as such, and only a refusal of that key by the
// authority lets a new document (with a new key) be generated; an answer that
// tells nothing of the key's fate is shown and the user may then release it.
//
// What the authority answered decides: a protocol 100 or 150 is an
// authorisation, 110, 301, 302 or 303 a denial (status 12: the number is spent,
// the protocol and the authority's reason are kept, no stock moves and no DANFE
// is printed). The signed document is kept with the note in the database
// (xml_nfe), replaced by the processed note once settled, so any station can
// settle, cancel or print a note whose file it lacks.
//
// Events follow the same order: what the authority registered is recorded in the
// database first; archiving the event file and printing come after, and their
// failure is reported apart.
//
// Every action re-reads the note from the database: what the grid showed may be
// old when another station has worked on the note.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uConexaoPrincipal.h"

class TComponenteNFeSaida;
class TQuery;

// ---- the list's filter

// In the order of the date-kind box: "Emissão", "Saída", "Cancelamento".
enum class TTipoDataNotaSaida { Emissao, Saida, Cancelamento };
// In the order of the status box: "Todas", "Em digitação", "Autorizada", "Cancelada".
enum class TSituacaoFiltroNotaSaida { Todas, EmDigitacao, Autorizada, Cancelada };

struct TFiltroNotaSaida {
  TTipoDataNotaSaida tipo_data = TTipoDataNotaSaida::Emissao;
  QDate inicio, fim;   // both days included
  int cod_cliente = 0; // 0: any customer
  QString cfop;        // trimmed; empty: any CFOP
  TSituacaoFiltroNotaSaida situacao = TSituacaoFiltroNotaSaida::Todas;
  int finalidade = -1; // 0, 3, 7, 8 or 9; -1: "Todas"
};

struct TLinhaNotaSaida {
  int id_nota_saida = 0;
  int numero = 0;
  int serie = 0;
  QDate data_emissao;
  int id_cliente = 0;
  QString cliente;
  QString cfop;
  double valor_total = 0, valor_desconto = 0, valor_base_icms = 0, valor_icms = 0;
  int id_situacao = 0;
  QString Situacao() const;
};

// 0 "EM DIGITAÇÃO", 11 "AUTORIZADA", 2 "CANCELADA", 12 "DENEGADA".
QString TextoSituacaoNotaSaida(int id_situacao);

// The company's notes that pass the filter, by emission date and number; notes
// whose customer row is missing are not listed.
std::vector<TLinhaNotaSaida> FiltraNotasSaida(QSqlDatabase conexao, int empresa, const TFiltroNotaSaida& f);

// ---- texts

inline const QString kTextoNenhumaNotaSelecionada = QStringLiteral("Nenhuma nota selecionada!");
inline const QString kTextoNotaJaEnviadaExclusao =
    QStringLiteral("Esta nota já foi enviada à SEFAZ, não será possível sua exclusão!");
inline const QString kTextoNotaJaEnviada =
    QStringLiteral("Esta nota já foi enviada à SEFAZ, não será possível refazer o envio!");
inline const QString kTextoNotaEmEnvio = QStringLiteral(
    "Esta nota está sendo enviada à SEFAZ por outra estação! Aguarde o retorno e tente novamente.");
inline const QString kTextoNotaEnviadaSemRespostaExclusao = QStringLiteral(
    "Esta nota foi enviada à SEFAZ sem resposta (chave %1) e pode ter sido autorizada: envie-a novamente para que a "
    "SEFAZ seja consultada antes de excluí-la.");
inline const QString kTextoPagamentosDiferem = QStringLiteral("O Valor dos pagamentos difere do valor da nota!");
inline const QString kTextoErroGerar = QStringLiteral("Erro ao gerar NFe! Detalhes do erro:\r\n");
inline const QString kTextoErroTransmitir = QStringLiteral("Erro ao transmitir NFe! Detalhes do erro:\r\n");
inline const QString kTextoEnvioSemResposta = QStringLiteral(
    "\r\n\r\nA SEFAZ não respondeu se recebeu a nota. O XML enviado foi mantido e a chave %1 será consultada "
    "antes de qualquer novo envio desta nota.");
inline const QString kTextoErroConsultaPendente = QStringLiteral(
    "Não foi possível consultar na SEFAZ a nota enviada anteriormente sem resposta (chave %1). Nenhum novo envio "
    "será feito antes dessa consulta. Detalhes do erro:\r\n");
inline const QString kTextoPendenteAutorizada = QStringLiteral(
    "A nota enviada anteriormente sem resposta (chave %1) foi autorizada pela SEFAZ e foi registrada.");
inline const QString kTextoErroRegistrarAutorizacao = QStringLiteral(
    "A NFe foi autorizada pela SEFAZ (chave %1), mas não foi possível registrá-la. A chave será consultada no "
    "próximo envio desta nota. Detalhes do erro:\r\n");
inline const QString kTextoNotaDenegada = QStringLiteral(
    "A NFe foi denegada pela SEFAZ (chave %1). O número da nota está utilizado e ela não pode ser enviada, "
    "alterada nem excluída.\r\nMotivo: %2");
inline const QString kTextoPendenteRejeitada = QStringLiteral(
    "A SEFAZ rejeitou a nota enviada anteriormente sem resposta (chave %1): %2\r\nA nota será gerada e enviada "
    "novamente.");
inline const QString kTextoPendenteSemDesfecho = QStringLiteral(
    "A SEFAZ respondeu à consulta da nota enviada anteriormente sem resposta (chave %1) com: %2\r\nNão é possível "
    "saber por essa resposta se a nota foi autorizada. Deseja liberar a nota para gerá-la e enviá-la novamente? Se "
    "a nota anterior tiver sido autorizada, o novo envio será recusado pela SEFAZ por duplicidade.");
inline const QString kTextoErroImprimirAutorizada =
    QStringLiteral("A NFe foi autorizada e registrada, mas não foi possível imprimir o DANFE! Detalhes do erro:\r\n");
inline const QString kTextoCabecalhoDadosCliente = QStringLiteral("VERIFIQUE OS DADOS ABAIXO NO CADASTRO DO CLIENTE\r");
inline const QString kTextoErroCancelar = QStringLiteral("Erro ao cancelar NFe! Detalhes do erro:\r\n");
inline const QString kTextoJustificativaCurta =
    QStringLiteral("É necessário uma justificativa com  mais 15 caracteres!");
inline const QString kTextoCorrecaoCurta = QStringLiteral("É necessário uma correção com  mais 15 caracteres!");
inline const QString kTextoErroCartaCorrecao = QStringLiteral("Erro ao emitir carta de correção! Detalhes do erro:\r\n");
inline const QString kTextoEventoRegistradoSemArquivo = QStringLiteral(
    "O evento foi registrado pela SEFAZ e gravado nesta nota, mas não foi possível arquivar ou imprimir o "
    "evento! Detalhes do erro:\r\n");
inline const QString kTextoCartaRecuperada = QStringLiteral(
    "A carta de correção %1, enviada anteriormente sem resposta, está registrada na SEFAZ e foi gravada nesta "
    "nota.");
inline const QString kTextoCartaSemResposta = QStringLiteral(
    "\r\n\r\nA SEFAZ não respondeu se registrou a carta de correção %1. Ela será consultada antes da próxima "
    "carta desta nota.");
inline const QString kTextoCartaEmEnvio = QStringLiteral(
    "Uma carta de correção desta nota está sendo enviada por outra estação! Aguarde o retorno e tente novamente.");
inline const QString kTextoErroImprimir = QStringLiteral("Erro ao imprimir! Detalhes do erro:\r\n");
inline const QString kTextoXMLNaoEncontrado = QStringLiteral(
    "O arquivo XML desta nota não foi encontrado salvo neste computador (%1). Copie o XML autorizado para esse "
    "caminho para imprimir a nota.");
inline const QString kTextoErroPrepararEnvio = QStringLiteral("Erro ao preparar o envio! Detalhes do erro:\r\n");

// What an answer of the authority to the query of a key whose send got no
// answer means for that send.
enum class TDesfechoConsultaPendente {
  Autorizada,   // 100, 150
  Denegada,     // 110, 301, 302, 303
  Desconhecida, // 217: the authority never received it
  Rejeitada,    // a rejection of the key's document: the key is released
  Indefinida    // anything else: the user decides
};
TDesfechoConsultaPendente DesfechoConsultaPendente(int cstat);
// Whether a protocol's status is a denial of use.
inline bool CstatDenegada(int cstat) { return cstat == 110 || (cstat >= 301 && cstat <= 303); }
inline bool CstatAutorizada(int cstat) { return cstat == 100 || cstat == 150; }

// ---- the rules

// What the e-mail action hands to whoever sends it (the list: the fiscal
// e-mail window).
struct TEmailNotaSaida {
  QStringList anexos;
  QString mensagem, assunto, destinatario;
};
using TEnviadorEmailNotaSaida = std::function<void(const TEmailNotaSaida&)>;

class TControleNFeSaida {
 public:
  TControleNFeSaida(TComponenteNFeSaida& componente, int id_usuario_nota,
                    QSqlDatabase conexao = ConexaoPrincipal());

  // "Não baixar estoque ao emitir NFe" (setting ckNaoBaixarEstoqueNFe).
  bool bNaoBaixarEstoque = false;
  // Prints go to PDF files in the DANFE's PDF folder instead of the preview.
  bool bImprimirPDF = false;
  // Called each time the note's key is about to go to the authority (the send,
  // the query of an unanswered send, an event), with what is done ("envio",
  // "consulta", "cancelamento", "correcao") and the key: the window shows it on
  // its status line.
  std::function<void(const QString& etapa, const std::string& chave)> OnContatarAutoridade;

  TComponenteNFeSaida& Componente() const { return comp_; }

  // ---- list actions

  // Asks "Confirma a exclusão da nota %d?" and deletes a note still being typed
  // with its child rows, in one transaction with the note locked; true when it
  // was deleted.
  bool Excluir(int id_nota_saida);

  // The customer's data a note needs: empty when complete, else the names of
  // what is missing, each followed by CR. "Cliente não encontrado!" (and false
  // from VerificaDadosCliente) when there is no customer row.
  bool VerificaDadosCliente(int id_cliente);

  // The whole send; true when the note stands authorised and recorded at its
  // end. Every refusal and failure is told in a box.
  bool Enviar(int id_nota_saida);

  // Records the authorisation of the note under key `chave`: status 11, key,
  // the document's emission and exit dates, the stock posting, baixou_estoque
  // and the quotation, in one transaction with the note locked and re-checked.
  // False (nothing written) when another station recorded it already; raises
  // when the note's status moved elsewhere.
  bool AutorizaNFE(int id_nota_saida, const std::string& chave, const QDate& emissao, const QDate& saida);

  // Records the denial of the note under key `chave` (status 12, the key, the
  // protocol and the authority's reason, the document's emission date), with
  // the note locked and re-checked; no stock moves. False when another
  // station recorded it already; raises when the status moved elsewhere.
  bool DenegaNFE(int id_nota_saida, const std::string& chave, const std::string& protocolo, const QString& motivo,
                 const QDate& emissao);

  // Whether the component's last receipt answer reports `chave` as a duplicate
  // (204) of a note the authority holds: a send of ours whose answer was lost.
  bool VerificaNFEEmitidaTimeout(const std::string& chave) const;

  // ---- actions on a note already sent

  // The guards of "Cancelar", "Carta de correção" and "Imprimir": the
  // configuration, a row, and the status the action needs (told in a box).
  bool PodeCancelar(int id_nota_saida);
  bool PodeEmitirCartaCorrecao(int id_nota_saida);
  bool PodeImprimir(int id_nota_saida);

  // The cancellation with the justification typed; true when the note stands
  // cancelled and recorded.
  bool Cancelar(int id_nota_saida, const QString& justificativa);
  // What Cancelar and CartaCorrecao refuse before anything is sent: a text of
  // fewer than 15 characters, blanks around not counted.
  static std::optional<QString> RecusaJustificativa(const QString& justificativa);
  static std::optional<QString> RecusaCorrecao(const QString& correcao);
  // The correction letter with its text; true when registered and recorded.
  // The letter is written down (sequence, text) before it goes out; a letter
  // left so by a lost answer, or an answer 573 (the sequence taken), is
  // settled by asking the authority for the note's events: the registered
  // letter is recorded, filed and printed, and the one typed goes under the
  // next sequence unless it is that very letter.
  bool CartaCorrecao(int id_nota_saida, const QString& correcao);
  // The DANFE of an authorised note, or the cancellation event of a cancelled one.
  void Imprimir(int id_nota_saida);
  // Asks the authority for the note's protocol and prints its DANFE.
  void ConsultaChave(int id_nota_saida);
  // The DANFE as PDF and the note's XML to the customer's address, handed to
  // `enviar`; the PDF is deleted afterwards, whatever happened.
  void EnviarEmail(int id_nota_saida, const TEnviadorEmailNotaSaida& enviar);

  // ---- files

  // The saved note of a key: the notes folder, the month the key carries, the key.
  std::string ArquivoNota(const std::string& chave) const;
  // The cancellation event of a note cancelled on `data`.
  std::string ArquivoCancelamento(const std::string& identificador, const QDate& data) const;

 private:
  struct TNota {
    int id = 0;
    bool existe = false;
    int numero = 0, situacao = 0, finalidade = 0, id_orcamento = 0, id_cliente = 0, seq_cce = 0;
    QDate data_emissao, data_cancelamento;
    std::string chave_autorizacao, chave_cancelamento, chave_pendente;
    bool baixou_estoque = false;
    QString motivo_sefaz;
    int seq_cce_pendente = 0;
    QString cce_pendente;
  };
  enum class TResultadoPendente { Autorizada, Denegada, Reenviar, NovaNota, Parar };
  // The correction letter with sequence `seq` as the authority holds it.
  struct TCartaRegistrada {
    bool achada = false;
    QString texto;
    QDate registro;
    std::string xml;
  };

  TNota LeNota(int id_nota_saida);
  // A cancellation's or correction letter's guard: a note that exists, is not
  // cancelled and was authorised; otherwise the text of the refusal is shown.
  bool PodeEnviarEvento(int id_nota_saida, const QString& texto_nao_enviada);
  bool PagamentosConferem(int id_nota_saida);
  TResultadoPendente ResolvePendente(const TNota& n);
  bool Reivindica(const TNota& n, const std::string& chave);
  void LiberaPendente(int id_nota_saida, const std::string& chave);
  bool Transmite(const TNota& n, const std::string& chave);
  bool RegistraAutorizada(const TNota& n, const std::string& chave);
  bool RegistraDenegada(const TNota& n, const std::string& chave);
  // Locks the note being recorded (status, key, purpose, quotation in `q`):
  // false when `situacao_final` under `chave` stands already; raises when the
  // note is gone or no longer being typed.
  bool TravaParaRegistro(TQuery& q, int id_nota_saida, const std::string& chave, int situacao_final);
  void MostraDenegada(const TNota& n);
  // The dates of the settled document: its own, else the protocol's, else the
  // note's recorded emission date (the day it was generated), never today.
  void DatasDocumento(const TNota& n, QDate& emissao, QDate& saida) const;
  // The document of the key as it stands now (the saved file, else the
  // component's note), for the database copy.
  std::string DocumentoAtual(const std::string& chave) const;
  void GuardaDocumento(int id_nota_saida, const std::string& chave);
  // Writes the note's file from the database copy when this station lacks it;
  // true when the file is there afterwards.
  bool RestauraArquivoNota(int id_nota_saida, const std::string& chave);
  // Correction letters whose answer was lost.
  TCartaRegistrada ConsultaCartaRegistrada(const TNota& n, int seq);
  void RegistraCarta(int id_nota_saida, int seq, const QString& texto, bool limpa_pendente);
  bool AdotaCartaRegistrada(const TNota& n, int seq, const TCartaRegistrada& c);
  void ArquivaImprimeCarta(const std::string& arquivo_origem, const std::string& xml, int seq, const TNota& n,
                           const QDate& registro);
  void ImprimeDANFE();
  void LancarEstoque(int id_nota_saida, const QString& direcao);
  void CarregaNota(const std::string& arquivo, const QString& texto_faltando);
  void Contatar(const QString& etapa, const std::string& chave);
  void RegistraCancelamento(int id_nota_saida, const std::string& identificador, const QDate& data);
  std::string ArquivaEvento(const std::string& origem, const std::string& pasta, const QDate& registro);

  TComponenteNFeSaida& comp_;
  int id_usuario_nota_;
  QSqlDatabase conexao_;
};
