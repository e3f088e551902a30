// The actions of the outgoing-note list on a note already sent: cancellation,
// correction letter, prints, protocol query and e-mail.
#include <QDateTime>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuRetEnvEventoNFe.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "uCaminhos.h"
#include "uRegrasNFCe.h"
#include "uConfiguraNFeSaida.h"
#include "uFuncoes.h"
#include "uRegrasControleNotaFiscalSaida.h"
#include "uSessao.h"

namespace fs = std::filesystem;

namespace {

// Both directions go through UTF-8, so accented texts survive the passage between Qt and the
// component.
QString QdeE(const std::string& s) { return QString::fromStdString(s); }
std::string SdeE(const QString& s) { return s.toStdString(); }

const QString kTextoJaCancelada = QStringLiteral("Esta nota já foi cancelada!");

// The authority's answers to a cancellation of a note it holds cancelled
// already: duplicate event, note already cancelled, cancellation of a
// cancelled note.
bool JaCanceladaNaAutoridade(int cstat) { return cstat == 573 || cstat == 218 || cstat == 420; }

// Sends the event batch (batch 1) and gives the first result of the answer.
// The component raises for an event the authority did not register: its
// result is what the caller judges. Without any result (the transport failed,
// the batch was refused) the component's error goes up.
const TRetInfEvento& EnviaLoteEvento(TVURuNFe& nfe) {
  // Keeps the text of a raised error until the event's own result has been looked at, since a
  // refusal by the authority raises as well.
  std::string erro;
  try {
    nfe.EnviarEvento(1);
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // The batch's one event carries the result the authority gave for it.
  TInfEventoCollection& eventos = nfe.EventoNFe().Evento;
  // A cStat of 0 means no result was filled in. The reference returned points into the component's
  // own batch, so callers must take what they need before the next Evento.Clear().
  if (eventos.Count() > 0 && eventos.Items(0)->RetInfEvento.cStat != 0) return eventos.Items(0)->RetInfEvento;
  // The transport's report is told as its cause.
  if (!erro.empty()) throw Exception(CausaErroSefaz(QString::fromStdString(erro)).toStdString());
  // Nothing was raised and the event has no result: the status of the batch as a whole is all
  // there is to report.
  const TRetEventoNFe& ret = nfe.WebServices().EnvEvento().EventoRetorno();
  throw Exception("Código do erro: " + std::to_string(ret.cStat) + "\r\n" + ret.xMotivo);
}

}  // namespace

// ---- guards

bool TControleNFeSaida::PodeEnviarEvento(int id, const QString& texto_nao_enviada) {
  // Shared by cancellation and correction letter. Only situation 11 passes; each refusal shows its
  // own message before returning false, so callers need not add one. An id of 0 or less skips the
  // lookup and is treated as no note selected.
  if (!comp_.ConfiguracaoNFeOk()) return false;
  const TNota n = id > 0 ? LeNota(id) : TNota{};
  if (!n.existe) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return false;
  }
  if (n.situacao == 2) {
    MostraInformacao(kTextoJaCancelada);
    return false;
  }
  if (n.situacao == 12) {
    MostraDenegada(n);
    return false;
  }
  // Situations 2 and 12 have messages of their own and are tested first; what is left, other than
  // 11, gets the caller's text.
  if (n.situacao != 11) {
    MostraInformacao(texto_nao_enviada);
    return false;
  }
  return true;
}

bool TControleNFeSaida::PodeCancelar(int id) {
  return PodeEnviarEvento(
      id, QStringLiteral("Não é possível cancelar esta nota pois a mesma ainda não foi enviada à SEFAZ!"));
}

bool TControleNFeSaida::PodeEmitirCartaCorrecao(int id) {
  return PodeEnviarEvento(id, QStringLiteral("Não é possível emitir carta de correção para esta nota pois a mesma "
                                             "ainda não foi enviada à SEFAZ!"));
}

bool TControleNFeSaida::PodeImprimir(int id) {
  if (!comp_.ConfiguracaoNFeOk()) return false;
  const TNota n = id > 0 ? LeNota(id) : TNota{};
  if (!n.existe) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return false;
  }
  if (n.situacao == 12) {
    MostraDenegada(n);
    return false;
  }
  // A cancelled note (2) may be printed too: Imprimir then prints its cancellation event instead
  // of the note.
  if (n.situacao != 11 && n.situacao != 2) {
    MostraInformacao(QStringLiteral("Não é possível imprimir esta nota pois a mesma não foi enviada à SEFAZ!"));
    return false;
  }
  return true;
}

// ---- files of events

std::string TControleNFeSaida::ArquivaEvento(const std::string& origem, const std::string& pasta,
                                             const QDate& registro) {
  // Kept under the month of its registration: the accountant's export walks
  // the month folders of the events.
  const QString destino = QdeE(pasta) + registro.toString(QStringLiteral("yyyyMM"));
  // The month is appended straight to `pasta`, which must therefore end in a separator: "eventos/"
  // with 5 March 2024 gives "eventos/202403", while "eventos" would give "eventos202403".
  ForcaDiretorio(destino);
  const fs::path alvo = fs::path(SdeE(destino)) / fs::path(origem).filename();
  // Archiving the same event again replaces the earlier copy instead of raising.
  fs::copy_file(origem, alvo, fs::copy_options::overwrite_existing);
  std::error_code ec;
  // The copy is in place by now, so a source that can't be deleted is left behind without an
  // error.
  fs::remove(origem, ec);
  return alvo.string();
}

// ---- cancellation

void TControleNFeSaida::RegistraCancelamento(int id, const std::string& identificador, const QDate& data) {
  // Situation, key, date and stock change together or not at all. The row is locked by the select,
  // so two stations recording the same cancellation go one after the other.
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select id_situacao, finalidade, baixou_estoque from nota_saida where id_nota_saida = :id"
                         " and id_empresa = :emp for update"),
          {id, SessaoAtual.iEmp});
  if (q.Eof()) throw Exception("Nota fiscal de saída " + std::to_string(id) + " não encontrada(o)!");
  const int situacao = q.Fields(0).AsInteger();
  // Leaves before the stock is touched; without this the second station would return the same
  // goods twice. Nothing was written, so no Commit is needed.
  if (situacao == 2) return;  // recorded by another station meanwhile
  if (situacao != 11)
    throw Exception(SdeE(QStringLiteral("A nota está com a situação %1 e não foi alterada.")
                          .arg(TextoSituacaoNotaSaida(situacao))));
  const int finalidade = q.Fields(1).AsInteger();
  // Only what the authorisation moved goes back: a note that moved no stock
  // (authorised with "Não baixar estoque" on) moves none now.
  const bool baixou = q.Fields(2).AsBoolean();
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set id_situacao = 2, chave_cancelamento = :chave,"
                                      " data_cancelamento = :data where id_nota_saida = :id and id_empresa = :emp"),
                       {QdeE(identificador), data, id, SessaoAtual.iEmp});
  // The direction depends on the purpose: 0 posts "E", 8 posts the opposite "S", and other
  // purposes post nothing. It runs before Commit, so an error in the posting also keeps the new
  // situation from being committed.
  if (baixou) {
    if (finalidade == 0) LancarEstoque(id, QStringLiteral("E"));
    else if (finalidade == 8) LancarEstoque(id, QStringLiteral("S"));
  }
  t.Commit();
}

std::optional<QString> TControleNFeSaida::RecusaJustificativa(const QString& justificativa) {
  // Blanks at the ends don't count towards the 15 characters the NF-e layout asks for: "erro de
  // preço" with two blanks on each side has 17 characters but is refused with 13.
  if (justificativa.trimmed().size() < 15) return kTextoJustificativaCurta;
  return std::nullopt;
}

std::optional<QString> TControleNFeSaida::RecusaCorrecao(const QString& correcao) {
  if (correcao.trimmed().size() < 15) return kTextoCorrecaoCurta;
  return std::nullopt;
}

// Works in three stages with different failures: asking the authority, recording in the database,
// then filing and printing. An error in the first two returns false; in the last it is only told,
// so true means the cancellation is recorded, not that its file exists.
bool TControleNFeSaida::Cancelar(int id, const QString& justificativa) {
  const QString just = justificativa.trimmed();
  if (const auto recusa = RecusaJustificativa(just)) {
    MostraInformacao(*recusa);
    return false;
  }
  TVURuNFe& nfe = comp_.NFe();
  const TNota n = LeNota(id);
  std::string identificador, origem, xml_recuperado;
  QDate registro;
  try {
    // The situation is read again here because the note may have changed since PodeCancelar let it
    // through.
    if (n.situacao != 11) throw Exception(SdeE(kTextoJaCancelada));
    RestauraArquivoNota(id, n.chave_autorizacao);
    CarregaNota(ArquivoNota(n.chave_autorizacao), QStringLiteral("XML da nota não encontrado no caminho %1"));
    TEventoNFe& lote = nfe.EventoNFe();
    // The component is shared by these actions and may still hold an earlier event;
    // EnviaLoteEvento sends the whole batch but reads item 0, so this event must be alone in it.
    lote.Evento.Clear();
    lote.idLote = 1;
    TInfEvento& ev = lote.Evento.New()->InfEvento;
    ev.tpEvento = teCancelamento;
    ev.dhEvento = Now();
    ev.detEvento.xJust = SdeE(just);
    Contatar(QStringLiteral("cancelamento"), n.chave_autorizacao);
    const TRetInfEvento& r = EnviaLoteEvento(nfe);
    // Copied because the query further down uses the same component, and the original answer is
    // still needed for the error message.
    const int cstat = r.cStat;
    const std::string motivo = r.xMotivo;
    // 155: registered after the deadline, a cancellation all the same.
    if (cstat == 135 || cstat == 155) {
      origem = r.NomeArquivo;
      // The file name starts with event type (6), note key (44) and sequence (2), 52 characters in
      // all, for example 110111, the key and 01. The recovery branch builds the same shape by
      // hand.
      identificador = fs::path(origem).filename().string().substr(0, 52);
      registro = DiaDoComponenteNFe(r.dhRegEvento);
    } else if (JaCanceladaNaAutoridade(cstat)) {
      // A retry after a cancellation whose answer was lost: the authority's own
      // record of it is taken.
      Contatar(QStringLiteral("consulta"), n.chave_autorizacao);
      nfe.Consultar();
      TNFeConsulta& c = nfe.WebServices().Consulta();
      // The duplicate answer alone is not enough: unless the query also shows the note as
      // cancelled, the first answer is reported and nothing is recorded.
      if (!TVURuNFe::CstatCancelada(c.cStat()))
        throw Exception("Código do erro: " + std::to_string(cstat) + "\r\n" + motivo);
      // Starting values for a query that confirms the cancellation but lists no event for it:
      // sequence 01 and the reception date. The loop replaces them when it finds the event, and
      // the last one found wins.
      identificador = "110111" + n.chave_autorizacao + "01";
      registro = DiaDoComponenteNFe(c.DhRecbto());
      for (const TRetEventoNFeCollectionItem* item : c.procEventoNFe())
        for (const TRetInfEventoCollectionItem* re : item->RetEventoNFe.retEvento)
          if (re->RetInfEvento.tpEvento == teCancelamento) {
            // The sequence is padded to two digits, 1 becoming "01", which keeps the identifier at
            // 52 characters.
            identificador = "110111" + n.chave_autorizacao +
                            SdeE(QString::number(std::abs(re->RetInfEvento.nSeqEvento) % 100).rightJustified(2, u'0'));
            registro = DiaDoComponenteNFe(re->RetInfEvento.dhRegEvento);
            xml_recuperado = item->RetEventoNFe.XML;
          }
    } else {
      throw Exception("Código do erro: " + std::to_string(cstat) + "\r\n" + motivo);
    }
    // The date is stored and also names the month folder, so it can't stay invalid.
    if (!registro.isValid()) registro = QDate::currentDate();
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroCancelar + QString::fromUtf8(e.what()));
    return false;
  }
  // The authority holds the note cancelled: recorded before anything else.
  try {
    RegistraCancelamento(id, identificador, registro);
  } catch (const std::exception& e) {
    // The note stays at situation 11 although the authority has cancelled it. Cancelling again
    // gets one of the already-cancelled answers and records it through the recovery branch.
    MostraAviso(kTextoErroCancelar + QString::fromUtf8(e.what()));
    return false;
  }
  try {
    // `origem` is set by a fresh registration, `xml_recuperado` by a recovered one. With neither,
    // the cancellation stands recorded without a file.
    if (!origem.empty()) {
      ArquivaEvento(origem, comp_.path_cancelamento, registro);
      if (bImprimirPDF) nfe.ImprimirEventoPDF();
      else nfe.ImprimirEvento();
    } else if (!xml_recuperado.empty()) {
      // Imprimir finds the file through this same function and the recorded date, so both must use
      // the same `registro`.
      const std::string alvo = ArquivoCancelamento(identificador, registro);
      ForcaDiretorio(QdeE(fs::path(alvo).parent_path().string()));
      std::ofstream(alvo, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << xml_recuperado;
    }
  } catch (const std::exception& e) {
    MostraAviso(kTextoEventoRegistradoSemArquivo + QString::fromUtf8(e.what()));
  }
  return true;
}

// ---- correction letter

TControleNFeSaida::TCartaRegistrada TControleNFeSaida::ConsultaCartaRegistrada(const TNota& n, int seq) {
  // An error of the query goes up instead of coming back as not found, because callers take not
  // found as leave to drop the pending letter.
  TVURuNFe& nfe = comp_.NFe();
  Contatar(QStringLiteral("consulta"), n.chave_autorizacao);
  // Emptied first, so that events of an earlier query can't be taken for this note's.
  nfe.WebServices().Consulta().Clear();
  nfe.Consultar();
  TCartaRegistrada r;
  for (const TRetEventoNFeCollectionItem* item : nfe.WebServices().Consulta().procEventoNFe()) {
    const TRetEventoNFe& ev = item->RetEventoNFe;
    for (const TRetInfEventoCollectionItem* re : ev.retEvento) {
      const TRetInfEvento& ri = re->RetInfEvento;
      // Type, sequence and status must all match. 135 and 136 both mean a registered event, the
      // second one not linked to the note. The loop runs on after a match, so a later match
      // replaces an earlier one.
      if (ri.tpEvento != teCCe || ri.nSeqEvento != seq || (ri.cStat != 135 && ri.cStat != 136)) continue;
      r.achada = true;
      r.texto = QString::fromStdString(ev.InfEvento.detEvento.xCorrecao).trimmed();
      r.registro = DiaDoComponenteNFe(ri.dhRegEvento);
      r.xml = ev.XML;
    }
  }
  return r;
}

// Has two uses: with a real sequence it records that letter, and with sequence 0 it only drops the
// pending one, since no stored number is below 0. With 3 stored, sequence 4 is written and
// sequence 3 leaves number and text alone.
void TControleNFeSaida::RegistraCarta(int id, int seq, const QString& texto, bool limpa_pendente) {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select coalesce(carta_correcao_sequencial, 0), coalesce(carta_correcao_pendente_seq, 0)"
                         " from nota_saida where id_nota_saida = :id and id_empresa = :emp for update"),
          {id, SessaoAtual.iEmp});
  if (q.Eof()) throw Exception("Nota fiscal de saída " + std::to_string(id) + " não encontrada(o)!");
  // A later letter recorded by another station keeps its own number.
  if (q.Fields(0).AsInteger() < seq)
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update nota_saida set carta_correcao_sequencial = :seq, carta_correcao ="
                                        " :correcao where id_nota_saida = :id_nota and id_empresa = :id_empresa"),
                         {seq, texto, id, SessaoAtual.iEmp});
  // A pending letter with a higher number belongs to a later sending and stays: recording 4 clears
  // a pending 4 but not a pending 5. Sequence 0 clears whatever is pending.
  if (limpa_pendente && (seq == 0 || q.Fields(1).AsInteger() <= seq))
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update nota_saida set carta_correcao_pendente_seq = null,"
                                        " carta_correcao_pendente = null where id_nota_saida = :id and"
                                        " id_empresa = :emp"),
                         {id, SessaoAtual.iEmp});
  t.Commit();
}

// Takes the letter from one of two sources: `origem`, the file of a letter just sent, or, when
// that is empty, the `xml` a query returned.
void TControleNFeSaida::ArquivaImprimeCarta(const std::string& origem, const std::string& xml, int seq,
                                            const TNota& n, const QDate& registro) {
  TVURuNFe& nfe = comp_.NFe();
  std::string arquivo;
  if (!origem.empty()) {
    arquivo = ArquivaEvento(origem, comp_.path_correcao, registro);
  } else {
    // The letter as the authority's query gave it.
    const QString nome = QStringLiteral("110110%1%2-procEventoNFe.xml")
                             .arg(QdeE(n.chave_autorizacao))
                             .arg(seq % 100, 2, 10, QLatin1Char('0'));
    const QString pasta = QdeE(comp_.path_correcao) + registro.toString(QStringLiteral("yyyyMM"));
    arquivo = SdeE(pasta + QLatin1Char('/') + nome);
    std::string doc = xml;
    // Only a namespace inside the first tag counts; one found after the first closing bracket
    // belongs to an inner element. The insertion is measured from the start of the text, which
    // must therefore begin with the procEventoNFe tag and carry no declaration yet.
    if (doc.find("xmlns=") == std::string::npos || doc.find("xmlns=") > doc.find('>'))
      doc.insert(std::string("<procEventoNFe").size(), " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    GravarArquivoInteiro(arquivo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + doc, true);
    // Printing works on the component's event list, so the recovered letter has to replace what
    // was last sent.
    nfe.EventoNFe().Evento.Clear();
    nfe.EventoNFe().LerXML(arquivo);
  }
  if (bImprimirPDF) nfe.ImprimirEventoPDF();
  else nfe.ImprimirEvento();
}

// Returns false only if the letter can't be recorded. A failure to file or print it afterwards is
// told but leaves it adopted, because the database already agrees with the authority.
bool TControleNFeSaida::AdotaCartaRegistrada(const TNota& n, int seq, const TCartaRegistrada& c) {
  const QString texto = c.texto.isEmpty() ? n.cce_pendente : c.texto;
  try {
    RegistraCarta(n.id, seq, texto, true);
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroCartaCorrecao + QString::fromUtf8(e.what()));
    return false;
  }
  MostraInformacao(kTextoCartaRecuperada.arg(seq));
  try {
    ArquivaImprimeCarta(std::string(), c.xml, seq, n, c.registro.isValid() ? c.registro : QDate::currentDate());
  } catch (const std::exception& e) {
    MostraAviso(kTextoEventoRegistradoSemArquivo + QString::fromUtf8(e.what()));
  }
  return true;
}

// Settles any pending letter, writes the new one down as pending, sends it, and then either
// records it, adopts the one the authority holds or drops it. The pending columns are what lets a
// lost answer be resolved later.
bool TControleNFeSaida::CartaCorrecao(int id, const QString& correcao) {
  const QString texto = correcao.trimmed();
  if (const auto recusa = RecusaCorrecao(texto)) {
    MostraInformacao(*recusa);
    return false;
  }
  TVURuNFe& nfe = comp_.NFe();
  TNota n = LeNota(id);
  QString cnpj;
  try {
    if (n.situacao != 11) throw Exception(SdeE(kTextoJaCancelada));
    RestauraArquivoNota(id, n.chave_autorizacao);
    CarregaNota(ArquivoNota(n.chave_autorizacao), QStringLiteral("XML da nota não encontrado no caminho %1"));
    BuscaString(cnpj, QStringLiteral("select emp_004 from empresas where emp_001 = %1").arg(SessaoAtual.iEmp));
    // A letter sent before without an answer is settled first: the authority
    // may hold it under its sequence.
    if (n.seq_cce_pendente > 0) {
      const TCartaRegistrada c = ConsultaCartaRegistrada(n, n.seq_cce_pendente);
      if (c.achada) {
        // If the adoption can't be recorded, no new letter goes out, as its sequence would be
        // counted from an outdated number.
        if (!AdotaCartaRegistrada(n, n.seq_cce_pendente, c)) return false;
        // The letter typed now is that one: it stands registered.
        if ((c.texto.isEmpty() ? n.cce_pendente : c.texto) == texto) return true;
      } else {
        // The authority doesn't hold that letter, so its sequence is free for the one typed now.
        RegistraCarta(id, 0, QString(), true);
      }
      // The recorded sequence may have moved on, and the loop below counts from it.
      n = LeNota(id);
      CarregaNota(ArquivoNota(n.chave_autorizacao), QStringLiteral("XML da nota não encontrado no caminho %1"));
    }
  } catch (const std::exception& e) {
    // Also reached when the query for the pending letter fails: nothing new is sent while its fate
    // is unknown.
    MostraAviso(kTextoErroCartaCorrecao + QString::fromUtf8(e.what()));
    return false;
  }
  // Two rounds at most: a letter the authority holds already under the
  // sequence (573) is adopted, and the one typed goes under the next.
  for (int volta = 0; volta < 2; ++volta) {
    // With 2 recorded the letter goes as 3. If the authority already holds 3, it is adopted, the
    // note is read again and the second round uses 4.
    const int seq = n.seq_cce + 1;
    std::string origem;
    QDate registro;
    try {
      // What goes out is written down first, where a restart or another
      // station finds it.
      {
        // The transaction has a scope of its own, so the row lock is released before the authority
        // is contacted.
        TransacaoBanco t(conexao_);
        TQuery q(conexao_);
        AbreSQL(q,
                QStringLiteral("select id_situacao, coalesce(carta_correcao_sequencial, 0),"
                               " coalesce(carta_correcao_pendente_seq, 0) from nota_saida where id_nota_saida = :id"
                               " and id_empresa = :emp for update"),
                {id, SessaoAtual.iEmp});
        if (q.Eof() || q.Fields(0).AsInteger() != 11) throw Exception(SdeE(kTextoJaCancelada));
        // Compares the locked row with the note read earlier. If two stations both read sequence
        // 2, the first writes pending 3; the second then finds a pending number and stops instead
        // of sending another letter as 3.
        if (q.Fields(1).AsInteger() != n.seq_cce || q.Fields(2).AsInteger() != 0)
          throw Exception(SdeE(kTextoCartaEmEnvio));
        ExecutaSQLParametros(conexao_,
                             QStringLiteral("update nota_saida set carta_correcao_pendente_seq = :seq,"
                                            " carta_correcao_pendente = :texto where id_nota_saida = :id and"
                                            " id_empresa = :emp"),
                             {seq, texto, id, SessaoAtual.iEmp});
        // Must be committed before sending: a program that stops while waiting for the answer
        // would otherwise leave no trace of the letter.
        t.Commit();
      }
      TEventoNFe& lote = nfe.EventoNFe();
      lote.Evento.Clear();
      lote.idLote = 1;
      TInfEvento& ev = lote.Evento.New()->InfEvento;
      ev.chNFe = n.chave_autorizacao;
      // The stored number may carry punctuation, and only its digits go into the event.
      ev.CNPJ = FiltrarDigitos(SdeE(cnpj));
      ev.dhEvento = Now();
      ev.tpEvento = teCCe;
      ev.nSeqEvento = seq;
      ev.detEvento.xCorrecao = SdeE(texto);
      Contatar(QStringLiteral("correcao"), n.chave_autorizacao);
      int cstat = 0;
      std::string motivo;
      try {
        const TRetInfEvento& r = EnviaLoteEvento(nfe);
        cstat = r.cStat;
        motivo = r.xMotivo;
        origem = r.NomeArquivo;
        registro = DiaDoComponenteNFe(r.dhRegEvento);
      } catch (const std::exception& e) {
        // No answer about the letter: it stays written down, to be asked for.
        throw Exception(std::string(e.what()) + SdeE(kTextoCartaSemResposta.arg(seq)));
      }
      if (cstat == 573) {
        // The authority holds a letter under this sequence: one of ours whose
        // answer was lost.
        TCartaRegistrada c;
        try {
          c = ConsultaCartaRegistrada(n, seq);
        } catch (const std::exception&) {
          // Still written down: the next letter asks for it again.
          throw Exception("Código do erro: " + std::to_string(cstat) + "\r\n" + motivo);
        }
        // Duplicate according to the answer, but the query lists no registered letter under this
        // sequence: there is nothing to adopt, so the pending one is dropped and the authority's
        // reason shown.
        if (!c.achada) {
          RegistraCarta(id, 0, QString(), true);
          throw Exception("Código do erro: " + std::to_string(cstat) + "\r\n" + motivo);
        }
        if (!AdotaCartaRegistrada(n, seq, c)) return false;
        // With equal texts the typed letter is already registered, and another round would
        // register it twice. With different ones the adopted letter was an earlier one, and the
        // typed letter still has to go out.
        if ((c.texto.isEmpty() ? texto : c.texto) == texto) return true;
        n = LeNota(id);
        CarregaNota(ArquivoNota(n.chave_autorizacao), QStringLiteral("XML da nota não encontrado no caminho %1"));
        continue;
      }
      if (cstat != 135) {
        // Refused: nothing registered under this sequence.
        RegistraCarta(id, 0, QString(), true);
        throw Exception("Código do erro: " + std::to_string(cstat) + "\r\n" + motivo);
      }
      if (!registro.isValid()) registro = QDate::currentDate();
    } catch (const std::exception& e) {
      MostraAviso(kTextoErroCartaCorrecao + QString::fromUtf8(e.what()));
      return false;
    }
    try {
      RegistraCarta(id, seq, texto, true);
    } catch (const std::exception& e) {
      // The letter is registered but not recorded. Its pending columns are still filled, so the
      // next call asks the authority for it and adopts it.
      MostraAviso(kTextoErroCartaCorrecao + QString::fromUtf8(e.what()));
      return false;
    }
    try {
      // `registro` names the month folder, and was set to today above if the answer had no valid
      // date.
      ArquivaImprimeCarta(origem, std::string(), seq, n, registro);
    } catch (const std::exception& e) {
      MostraAviso(kTextoEventoRegistradoSemArquivo + QString::fromUtf8(e.what()));
    }
    return true;
  }
  // Reached when both rounds ended in adopting a letter with another text: the typed one was not
  // registered.
  return false;
}

// ---- prints

void TControleNFeSaida::Imprimir(int id) {
  const TNota n = LeNota(id);
  TVURuNFe& nfe = comp_.NFe();
  try {
    const std::string arquivo = ArquivoNota(n.chave_autorizacao);
    // Comes before the existence test, so that a file it brings back is found.
    RestauraArquivoNota(id, n.chave_autorizacao);
    if (!fs::exists(arquivo)) {
      // Nothing is fetched: printing some other document under this note is
      // worse than printing none.
      MostraInformacao(kTextoXMLNaoEncontrado.arg(QdeE(arquivo)));
      return;
    }
    CarregaNota(arquivo, QStringLiteral("Não foi possível carregar o xml no caminho %1"));
    // The situation is not checked again beyond this: PodeImprimir lets through 11 and 2, so
    // whatever is not 11 is handled as cancelled.
    if (n.situacao == 11) {
      comp_.DANFE().Cancelada = false;
      if (bImprimirPDF) {
        nfe.NotasFiscais().ImprimirPDF();
      } else {
        // Set before each preview because EnviarEmail switches it off on the same component.
        comp_.DANFE().MostraPreview = true;
        nfe.NotasFiscais().Imprimir();
      }
      return;
    }
    // Looked up under the month of the recorded cancellation, where it was
    // archived; a note cancelled before that date was kept has it under its
    // emission month.
    const std::string evento = ArquivoCancelamento(
        n.chave_cancelamento, n.data_cancelamento.isValid() ? n.data_cancelamento : n.data_emissao);
    // Raised here so that the message names the path searched.
    if (!fs::exists(evento))
      throw Exception(SdeE(QStringLiteral("Não foi possível carregar o xml de cancelamento no caminho %1").arg(QdeE(evento))));
    nfe.EventoNFe().Evento.Clear();
    nfe.EventoNFe().LerXML(evento);
    if (bImprimirPDF) {
      nfe.ImprimirEventoPDF();
    } else {
      comp_.DANFE().MostraPreview = true;
      nfe.ImprimirEvento();
    }
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroImprimir + QString::fromUtf8(e.what()));
  }
}

void TControleNFeSaida::ConsultaChave(int id) {
  const TNota n = id > 0 ? LeNota(id) : TNota{};
  if (!n.existe) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return;
  }
  // The component is configured here because this action doesn't pass through the guards that call
  // ConfiguracaoNFeOk.
  comp_.ConfiguraVURUNFE();
  const std::string arquivo = ArquivoNota(n.chave_autorizacao);
  TVURuNFe& nfe = comp_.NFe();
  try {
    RestauraArquivoNota(id, n.chave_autorizacao);
    // This text and the next one only lead to the catch below, which shows its own message with
    // the path.
    if (!fs::exists(arquivo)) throw Exception("sem arquivo");
    nfe.NotasFiscais().Clear();
    if (!nfe.NotasFiscais().LoadFromFile(arquivo)) throw Exception("sem nota");
    Contatar(QStringLiteral("consulta"), n.chave_autorizacao);
    nfe.Consultar();
  } catch (const std::exception&) {
    MostraInformacao(QStringLiteral("Não foi possível carregar o xml no caminho ") + QdeE(arquivo));
    return;
  }
  // Kept apart from the query, so that a printing error is told as one.
  try {
    comp_.DANFE().Cancelada = false;
    if (bImprimirPDF) {
      nfe.NotasFiscais().ImprimirPDF();
    } else {
      comp_.DANFE().MostraPreview = true;
      nfe.NotasFiscais().Imprimir();
    }
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroImprimir + QString::fromUtf8(e.what()));
  }
}

// ---- e-mail


void TControleNFeSaida::EnviarEmail(int id, const TEnviadorEmailNotaSaida& enviar) {
  const TNota n = id > 0 ? LeNota(id) : TNota{};
  if (!n.existe) {
    MostraInformacao(QStringLiteral("Não existem notas para o envio!"));
    return;
  }
  if (n.situacao != 11) {
    MostraInformacao(QStringLiteral("Essa nota não foi autorizada, não será possível o envio!"));
    return;
  }
  // Declared outside the try so that the PDF is also removed after a failure; it stays empty if
  // the error came before the name was known.
  std::string pdf;
  try {
    const std::string arquivo = ArquivoNota(n.chave_autorizacao);
    RestauraArquivoNota(id, n.chave_autorizacao);
    CarregaNota(arquivo, QStringLiteral("Não foi possível carregar o xml no caminho %1"));
    const QString tmp = CaminhoPrograma(QStringLiteral("tmp"));
    ForcaDiretorio(tmp);
    TVURuNFeDANFeRL& danfe = comp_.DANFE();
    // The separator is added here because the file name is appended directly to PathPDF() below.
    danfe.SetPathPDF(SdeE(tmp) + "/");
    danfe.MostraPreview = false;
    danfe.Cancelada = false;
    // ImprimirPDF doesn't hand back a name, so this one must match the file it writes, or the
    // attachment and the removal would miss it.
    pdf = danfe.PathPDF() + n.chave_autorizacao + "-nfe.pdf";
    comp_.NFe().NotasFiscais().ImprimirPDF();
    TEmailNotaSaida email;
    email.anexos << QdeE(pdf) << QdeE(arquivo);
    email.mensagem = SessaoAtual.sEmp + QStringLiteral("\r\n\r\n") +
                     QStringLiteral("Segue anexo o arquivo Danfe da nota fiscal  %1").arg(n.numero) +
                     QStringLiteral("\r\n\r\nMensagem automática, não responda a este email");
    email.assunto = QStringLiteral("Envio de Nota fiscal Eletrônica");
    BuscaString(email.destinatario, QStringLiteral("select coalesce(email, '') from clientes where cli_001 = %1 and"
                                                   " emp_001 = %2")
                                        .arg(n.id_cliente)
                                        .arg(SessaoAtual.iEmp));
    // `enviar` must be done with the PDF when it returns, since the file is deleted right after.
    // The attached XML is the stored one and stays.
    enviar(email);
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroPrepararEnvio + QString::fromUtf8(e.what()));
  }
  if (!pdf.empty()) {
    std::error_code ec;
    // A PDF that can't be deleted is left in the temporary folder without an error.
    fs::remove(pdf, ec);
  }
}
