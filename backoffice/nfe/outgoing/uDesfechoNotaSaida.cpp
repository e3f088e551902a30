// What the authority answered about a note, settled: the outcome of the query
// of a send left without an answer, a denial recorded, and the document kept
// in the database for the stations that lack its file.
#include <QDate>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuNFeComponente.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "uConfiguraNFeSaida.h"
#include "uNotaSaidaTotais.h"
#include "uRegrasControleNotaFiscalSaida.h"
#include "uRegrasNFCe.h"
#include "uSessao.h"

namespace fs = std::filesystem;

namespace {

// Both conversions use UTF-8, so accented text survives the way between the component's strings
// and Qt's.
QString QdeD(const std::string& s) { return QString::fromStdString(s); }
std::string SdeD(const QString& s) { return s.toStdString(); }

}  // namespace

// Turns the status code of a key query into what may be done with the pending send. Authorised and
// denied are tested first, as a denial code such as 301 would otherwise fall into the rejection
// range. By the tests below, 610 gives Rejeitada, while 225, being about the request, gives
// Indefinida.
TDesfechoConsultaPendente DesfechoConsultaPendente(int cstat) {
  if (CstatAutorizada(cstat)) return TDesfechoConsultaPendente::Autorizada;
  if (CstatDenegada(cstat)) return TDesfechoConsultaPendente::Denegada;
  // Lies inside the range 200 to 998 too, so it has to be singled out before the rejection test.
  if (cstat == 217) return TDesfechoConsultaPendente::Desconhecida;
  // Rejections that speak of the request, the certificate or the service, not
  // of the document the key names: they say nothing about its fate.
  const bool doPedido = (cstat >= 280 && cstat <= 299) || cstat == 214 || cstat == 215 || cstat == 225 ||
                        cstat == 226 || cstat == 238 || cstat == 239 || cstat == 242 || cstat == 243 ||
                        cstat == 252 || cstat == 402 || cstat == 404 || cstat == 516 || cstat == 517 ||
                        cstat == 545 || cstat == 546 || (cstat >= 564 && cstat <= 568) || cstat == 656 ||
                        cstat == 999;
  if (cstat >= 200 && cstat <= 998 && !doPedido) return TDesfechoConsultaPendente::Rejeitada;
  // What is left decides nothing, for example 108, below the range, or 999, above it;
  // ResolvePendente then asks the user.
  return TDesfechoConsultaPendente::Indefinida;
}

// Prefers the file on disk and falls back on the note in memory, but only if it carries this key,
// since the component may hold another one. An empty result means no document was found.
std::string TControleNFeSaida::DocumentoAtual(const std::string& chave) const {
  const std::string arquivo = ArquivoNota(chave);
  if (fs::exists(arquivo)) {
    std::ifstream f(arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  if (notas.Count() > 0 && notas[0].NumID() == chave) return notas[0].XMLOriginal();
  return std::string();
}

void TControleNFeSaida::GuardaDocumento(int id, const std::string& chave) {
  const std::string xml = DocumentoAtual(chave);
  // Without a document the column is left as it is, so a copy stored earlier is not overwritten
  // with an empty text.
  if (xml.empty()) return;
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set xml_nfe = :xml where id_nota_saida = :id and"
                                      " id_empresa = :emp"),
                       {QString::fromStdString(xml), id, SessaoAtual.iEmp});
}

// True means the file is there, whether it already was or has just been written from the database.
// An empty key gives false without a query.
bool TControleNFeSaida::RestauraArquivoNota(int id, const std::string& chave) {
  const std::string arquivo = ArquivoNota(chave);
  if (chave.empty() || fs::exists(arquivo)) return !chave.empty();
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(xml_nfe, '') from nota_saida where id_nota_saida = :id and"
                              " id_empresa = :emp"),
               {id, SessaoAtual.iEmp}))
    return false;
  const std::string doc = SdeD(q.Fields(0).AsString());
  // Only the document of this very key stands in for its file.
  if (doc.empty() || doc.find("NFe" + chave) == std::string::npos) return false;
  GravarArquivoInteiro(arquivo, doc, true);
  return true;
}

// Settles a send whose answer never arrived. Parar leaves the pending key for a later attempt,
// Reenviar is returned only with the document loaded, and NovaNota only after LiberaPendente has
// run, so a new key is not used while the old one may still be authorised without the user's
// consent.
TControleNFeSaida::TResultadoPendente TControleNFeSaida::ResolvePendente(const TNota& n) {
  const std::string chave = n.chave_pendente;
  const std::string arquivo = ArquivoNota(chave);
  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  bool carregada = false;
  // Removes notes left by an earlier action; DatasDocumento and RegistraDenegada read position 0
  // and would take their data.
  notas.Clear();
  try {
    // A station that lacks the file takes the document from the database.
    if (RestauraArquivoNota(n.id, chave)) carregada = notas.LoadFromFile(arquivo);
  } catch (const std::exception&) {
    carregada = false;
  }
  // A load that failed halfway must not leave a note behind: below, an empty list is the sign that
  // there is no document.
  if (!carregada) notas.Clear();
  TNFeConsulta& c = comp_.NFe().WebServices().Consulta();
  try {
    Contatar(QStringLiteral("consulta"), chave);
    // Clears the previous answer, so the code read afterwards belongs to this query.
    c.Clear();
    // With the document loaded the protocol found is attached to it and the
    // processed note saved beside it.
    if (carregada)
      comp_.NFe().Consultar();
    else
      comp_.NFe().Consultar(chave);
  } catch (const std::exception& e) {
    // No answer proves nothing about the key, so the method stops before any case below can
    // release it.
    MostraAviso(kTextoErroConsultaPendente.arg(QdeD(chave)) + CausaErroSefaz(QString::fromUtf8(e.what())));
    return TResultadoPendente::Parar;
  }
  const int cstat = c.cStat();
  const QString resposta = QStringLiteral("%1 - %2").arg(cstat).arg(QdeD(c.XMotivo()));
  switch (DesfechoConsultaPendente(cstat)) {
    case TDesfechoConsultaPendente::Autorizada: {
      QDate emissao, saida;
      DatasDocumento(n, emissao, saida);
      try {
        AutorizaNFE(n.id, chave, emissao, saida);
      } catch (const std::exception& e) {
        // The note is authorised but not recorded here. Stopping keeps the caller from issuing
        // another one in its place.
        MostraAviso(kTextoErroRegistrarAutorizacao.arg(QdeD(chave)) + QString::fromUtf8(e.what()));
        return TResultadoPendente::Parar;
      }
      MostraInformacao(kTextoPendenteAutorizada.arg(QdeD(chave)));
      // Printing needs the note in the component; after a query by key alone there is none.
      if (carregada) ImprimeDANFE();
      return TResultadoPendente::Autorizada;
    }
    case TDesfechoConsultaPendente::Denegada:
      return RegistraDenegada(n, chave) ? TResultadoPendente::Denegada : TResultadoPendente::Parar;
    case TDesfechoConsultaPendente::Desconhecida:
      // The authority never received it. The kept document goes again, under
      // the same key: were it still on its way, the authority answers
      // "duplicate" and nothing is issued twice.
      if (carregada) return TResultadoPendente::Reenviar;
      LiberaPendente(n.id, chave);
      return TResultadoPendente::NovaNota;
    case TDesfechoConsultaPendente::Rejeitada: {
      // Refused by the authority: nothing was issued under that key.
      LiberaPendente(n.id, chave);
      std::error_code ec;
      // The error_code form does not throw, so a file that is missing or in use does not undo the
      // outcome already recorded.
      fs::remove(arquivo, ec);
      MostraInformacao(kTextoPendenteRejeitada.arg(QdeD(chave), resposta));
      return TResultadoPendente::NovaNota;
    }
    case TDesfechoConsultaPendente::Indefinida: break;
  }
  // The file is kept either way: should the key turn out authorised, its
  // document is still at hand.
  if (!PerguntaSimNao(kTextoPendenteSemDesfecho.arg(QdeD(chave), resposta), kTituloAtencao, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return TResultadoPendente::Parar;
  // Reached only after an explicit yes; the question's default button is No, because a new note
  // could double one that was authorised after all.
  LiberaPendente(n.id, chave);
  return TResultadoPendente::NovaNota;
}

// Finds the dates to record, from the best source down: the document, the authority's receipt, the
// note's own row. A document issued on 30/04 without an exit date gives 30/04 for both; with no
// document and a receipt on 02/05, both become 02/05.
void TControleNFeSaida::DatasDocumento(const TNota& n, QDate& emissao, QDate& saida) const {
  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  emissao = QDate();
  saida = QDate();
  if (notas.Count() > 0) {
    const TNFe& nf = notas[0].NFe();
    emissao = DiaDoComponenteNFe(nf.Ide.dEmi);
    // Zero is the component's empty date, and the exit date is optional in an NF-e.
    if (nf.Ide.dSaiEnt != 0) saida = DiaDoComponenteNFe(nf.Ide.dSaiEnt);
  }
  if (!emissao.isValid()) {
    // No document at hand: the day the authority received it.
    const TNFeConsulta& c = comp_.NFe().WebServices().Consulta();
    // The protocol's receipt time comes first; the one of the query answer serves when the
    // protocol has none.
    const TDateTime recebido = c.protNFe().dhRecbto != 0 ? c.protNFe().dhRecbto : c.DhRecbto();
    emissao = DiaDoComponenteNFe(recebido);
  }
  if (!emissao.isValid()) emissao = n.data_emissao;
  if (!saida.isValid()) saida = emissao;
}

// Takes protocol and reason from the loaded note when it has this key and a denied status,
// otherwise from the query's answer. It returns false only when recording threw; a denial another
// station had already recorded still counts as settled and is shown.
bool TControleNFeSaida::RegistraDenegada(const TNota& n, const std::string& chave) {
  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  TNFeConsulta& c = comp_.NFe().WebServices().Consulta();
  std::string protocolo;
  QString motivo;
  if (notas.Count() > 0 && notas[0].NumID() == chave && CstatDenegada(notas[0].cStat())) {
    protocolo = notas[0].NFe().procNFe.nProt;
    motivo = QStringLiteral("%1 - %2").arg(notas[0].cStat()).arg(QdeD(notas[0].Msg()));
  } else {
    protocolo = c.Protocolo();
    motivo = QStringLiteral("%1 - %2").arg(c.cStat()).arg(QdeD(c.XMotivo()));
  }
  QDate emissao, saida;
  DatasDocumento(n, emissao, saida);
  try {
    DenegaNFE(n.id, chave, protocolo, motivo, emissao);
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroRegistrarAutorizacao.arg(QdeD(chave)) + QString::fromUtf8(e.what()));
    return false;
  }
  // The caller's note was read before the denial, so a copy receives the key and reason that
  // MostraDenegada puts in the message.
  TNota d = n;
  d.chave_autorizacao = chave;
  d.motivo_sefaz = motivo;
  MostraDenegada(d);
  return true;
}

void TControleNFeSaida::MostraDenegada(const TNota& n) {
  MostraAviso(kTextoNotaDenegada.arg(QdeD(n.chave_autorizacao), n.motivo_sefaz));
}

// Locks the note's row and tells whether the caller may write. It must run inside an open
// transaction, or the lock would not last until the update. Situation 0 gives true; the final
// situation with the same key gives false; the final situation with another key, or any other
// situation, throws. q stays on the row, so the caller can read the purpose and quotation columns.
bool TControleNFeSaida::TravaParaRegistro(TQuery& q, int id, const std::string& chave, int situacao_final) {
  AbreSQL(q,
          QStringLiteral("select id_situacao, coalesce(chave_autorizacao, ''), finalidade, coalesce(id_orcamento, 0)"
                         " from nota_saida where id_nota_saida = :id and id_empresa = :emp for update"),
          {id, SessaoAtual.iEmp});
  if (q.Eof()) throw Exception("Nota fiscal de saída " + std::to_string(id) + " não encontrada(o)!");
  const int situacao = q.Fields(0).AsInteger();
  // Another station recorded this very answer first.
  if (situacao == situacao_final && SdeD(q.Fields(1).AsString().trimmed()) == chave) return false;
  if (situacao != 0)
    throw Exception(SdeD(QStringLiteral("A nota está com a situação %1 e não foi alterada.")
                          .arg(TextoSituacaoNotaSaida(situacao))));
  return true;
}

bool TControleNFeSaida::DenegaNFE(int id, const std::string& chave, const std::string& protocolo,
                                  const QString& motivo, const QDate& emissao) {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  // Returns before Commit with nothing written. The 12 set below has to equal
  // SituacaoNotaSaida::Denegada, or a repeated record would not be recognised here.
  if (!TravaParaRegistro(q, id, chave, SituacaoNotaSaida::Denegada)) return false;
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set id_situacao = 12, chave_autorizacao = :chave,"
                                      " protocolo = :prot, motivo_sefaz = :motivo, data_emissao = :emissao,"
                                      " chave_envio_pendente = null where id_nota_saida = :id and id_empresa = :emp"),
                       {QdeD(chave), QdeD(protocolo), motivo, emissao, id, SessaoAtual.iEmp});
  // Stored before the Commit, so the document and the denied situation take effect together.
  GuardaDocumento(id, chave);
  t.Commit();
  return true;
}

