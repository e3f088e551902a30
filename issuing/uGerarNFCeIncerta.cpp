// The notes a sale may have at the authority besides its own: a note whose send
// timed out before the sale went off line (kept in nfce_chave_incerta), and the
// note a "duplicate with another key" answer (539) names. Each is asked of the
// authority by its key; what it holds is recorded before anything else, and the
// operator is told (and offered the cancellation of the note the customer did
// not get).
#include <QDate>
#include <QRegularExpression>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuNFeWebServices.h"
#include "VURuUtilArquivos.h"
#include "uCancelarNFCe.h"
#include "uGerarNFCe.h"
#include "uInutilizacaoNFCe.h"
#include "uRegrasNFCe.h"

namespace {

// The authority's rejection of a note whose number and series it holds under
// another key: "Duplicidade de NF-e, com diferença na Chave de Acesso".
constexpr int kDuplicidadeOutraChave = 539;
// "NF-e não consta na base de dados da SEFAZ".
constexpr int kNaoConsta = 217;

// The emission month of a key (its digits 3 to 6 are YYMM), for the archive.
QDateTime MesDaChaveNI(const QString& chave) {
  return QDateTime(QDate(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1), QTime(0, 0));
}

// Series, number and numeric code of a key (digits 23-25, 26-34, 36-43): the
// same for two keys of one note sent normally and off line.
QString NotaDaChaveNI(const QString& chave) { return chave.mid(22, 12) + chave.mid(35, 8); }

const QString kJustificativaIncerta =
    QStringLiteral("NFC-e emitida em duplicidade: a venda foi emitida em contingencia");

}  // namespace

GerarNFCe::TConsultaChave GerarNFCe::ConsultarChave(const QString& chave_nota) {
  TConsultaChave r;
  TNFCe n;
  if (OnPrepararNFCe) OnPrepararNFCe(n);
  try {
    n.Consultar(chave_nota.toStdString());
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    r.erro = QString::fromUtf8(e.what());
  }
  const TNFeConsulta& c = n.WebServices().Consulta();
  r.cStat = c.cStat();
  r.motivo = QString::fromStdString(c.XMotivo());
  r.protocolo = QString::fromStdString(c.Protocolo());
  r.autorizada = NFCeAutorizadaPelaSefaz(r.cStat, QString::fromStdString(c.protNFe().chNFe), chave_nota);
  // An answer that settles the note (authorised, unknown, cancelled) takes it
  // out of the component's record of notes in doubt, which only a sending of
  // that same note would otherwise clear.
  if (r.autorizada || r.cStat == kNaoConsta || TVURuNFe::CstatCancelada(r.cStat)) {
    try {
      n.WebServices().Duvidas().Retirar({chave_nota.toStdString()});
    } catch (const std::exception&) {
      // A key left in the record is only asked about once more.
    }
  }
  return r;
}

bool GerarNFCe::ResolveChavesIncertas(const QString& pasta_venda, QString& aviso) {
  struct TIncerta {
    QString chave, serie, xml;
    int numero = 0;
  };
  std::vector<TIncerta> incertas;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select chave, numero, serie, coalesce(xml, '') from nfce_chave_incerta"
                           " where id_empresa = :emp and id_venda = :venda and situacao = 'INCERTA' order by data"),
            {id_empresa, id_venda});
    for (; !q.Eof(); q.Next())
      incertas.push_back({q.Fields(0).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                          q.Fields(1).AsInteger()});
  }
  bool respondidas = true;
  for (const TIncerta& i : incertas) {
    const TConsultaChave c = ConsultarChave(i.chave);
    if (c.autorizada) {
      // Recorded first: whatever the operator answers, the note is known.
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update nfce_chave_incerta set situacao = 'AUTORIZADA', protocolo = :prot"
                                          " where id_empresa = :emp and id_venda = :venda and chave = :chave"),
                           {c.protocolo, id_empresa, id_venda, i.chave});
      aviso += OfereceCancelamento(i.chave, i.numero, i.xml, c.protocolo, pasta_venda);
    } else if (c.cStat == kNaoConsta) {
      // Never reached the authority, and the off-line note took another
      // number: this one is a gap, kept until it is voided.
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update nfce_chave_incerta set situacao = :sit where id_empresa = :emp"
                                          " and id_venda = :venda and chave = :chave"),
                           {QString::fromLatin1(kSituacaoInutilizar), id_empresa, id_venda, i.chave});
      const QString texto = TextoNumeroAInutilizar(i.numero, i.serie);
      MostraAviso(texto);
      aviso += QStringLiteral("\r\n") + texto;
    } else if (TVURuNFe::CstatCancelada(c.cStat)) {
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update nfce_chave_incerta set situacao = 'CANCELADA' where id_empresa = :emp"
                                          " and id_venda = :venda and chave = :chave"),
                           {id_empresa, id_venda, i.chave});
    } else {
      respondidas = false;
      if (!c.erro.isEmpty()) erroTransporte = c.erro;
      aviso += QStringLiteral("\r\nA NFC-e número %1 (chave %2), cujo envio não teve resposta antes da contingência,"
                              " não pôde ser consultada na SEFAZ%3. A NFC-e em contingência será enviada depois"
                              " dessa consulta: tente novamente.")
                   .arg(i.numero)
                   .arg(i.chave, c.motivo.isEmpty()
                                     ? (c.erro.isEmpty() ? QString() : QStringLiteral(": ") + CausaErroSefaz(c.erro))
                                     : QStringLiteral(": ") + c.motivo);
    }
  }
  return respondidas;
}

QString GerarNFCe::OfereceCancelamento(const QString& chave_nota, int numero, const QString& xml,
                                       const QString& protocolo_nota, const QString& pasta_venda) {
  const QString texto =
      QStringLiteral("A NFC-e número %1 (chave %2), cujo envio não teve resposta antes desta venda entrar em"
                     " contingência, foi autorizada pela SEFAZ (protocolo %3). O cliente recebeu a NFC-e emitida em"
                     " contingência.")
          .arg(numero)
          .arg(chave_nota, protocolo_nota);
  // An authorised note of the company is filed like any other.
  const QString caminho = CaminhoXMLNFCe(pasta_venda, MesDaChaveNI(chave_nota), chave_nota);
  if (xml.isEmpty()) {
    MostraAviso(texto + QStringLiteral(" O arquivo dessa nota não foi guardado: cancele-a pelo portal da SEFAZ."));
    return QStringLiteral("\r\n") + texto;
  }
  try {
    GravarArquivoInteiro(caminho.toStdString(), xml.toStdString(), true);
  } catch (const std::exception& e) {
    MostraAviso(texto + QStringLiteral(" O arquivo dessa nota não pôde ser gravado (") + QString::fromUtf8(e.what()) +
                QStringLiteral("): cancele-a pelo portal da SEFAZ."));
    return QStringLiteral("\r\n") + texto;
  }
  if (!PerguntaSimNao(texto + QStringLiteral("\r\n\r\nDeseja cancelar a NFC-e %1 agora?").arg(numero)))
    return QStringLiteral("\r\n") + texto + QStringLiteral(" Ela continua autorizada: cancele-a.");
  CancelarNFCe c;
  if (OnPrepararNFCe) OnPrepararNFCe(c.FVURuNFe());
  QString protocolo_evento, msg;
  int cod = -1;
  bool ok = false;
  try {
    ok = c.transmitir(caminho, kJustificativaIncerta, protocolo_evento, msg, cod);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    msg = QString::fromUtf8(e.what());
  }
  if (!ok) {
    MostraAviso(QStringLiteral("A NFC-e %1 não foi cancelada: ").arg(numero) + msg);
    return QStringLiteral("\r\n") + texto + QStringLiteral(" O cancelamento falhou: ") + msg;
  }
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nfce_chave_incerta set situacao = 'CANCELADA' where id_empresa = :emp"
                                      " and id_venda = :venda and chave = :chave"),
                       {id_empresa, id_venda, chave_nota});
  return QStringLiteral("\r\n") + texto + QStringLiteral(" Ela foi cancelada (protocolo %1).").arg(protocolo_evento);
}

std::optional<bool> GerarNFCe::ResolveDuplicidadeChave(int status, const QString& texto, const QString& chave_propria,
                                                       const QString& pasta_venda) {
  if (status != kDuplicidadeOutraChave) return std::nullopt;
  codigoRet = status;
  // The key the authority holds for this number is named in its reason.
  QString outra;
  for (auto it = QRegularExpression(QStringLiteral("\\d{44}")).globalMatch(texto); it.hasNext();) {
    const QString k = it.next().captured(0);
    if (k != chave_propria) outra = k;
  }
  const QString recusa = QStringLiteral("A SEFAZ recusou a NFC-e em contingência desta venda: o seu número já tem outra"
                                        " nota") +
                         (outra.isEmpty() ? QString() : QStringLiteral(" (chave ") + outra + QLatin1Char(')'));
  if (outra.isEmpty()) {
    mensagem = recusa + QStringLiteral(".\r\n") + texto;
    MostraAviso(mensagem);
    return false;
  }
  const TConsultaChave c = ConsultarChave(outra);
  if (!c.autorizada) {
    mensagem = recusa + QStringLiteral(", que a consulta da SEFAZ não deu como autorizada") +
               (c.motivo.isEmpty() ? QString() : QStringLiteral(" (") + c.motivo + QLatin1Char(')')) +
               QStringLiteral(". Tente novamente.");
    MostraAviso(mensagem);
    return false;
  }
  if (NotaDaChaveNI(outra) != NotaDaChaveNI(chave_propria)) {
    // Another note has the number: this sale's note can never be sent under it.
    mensagem = recusa + QStringLiteral(", autorizada (protocolo %1). A NFC-e desta venda precisa ser emitida de novo"
                                       " com outro número.")
                            .arg(c.protocolo);
    MostraAviso(mensagem);
    return false;
  }
  // The same note (number, series and code), sent normally before the sale
  // went off line: that is the sale's note, authorised. It is recorded, and
  // the off-line copy is never sent.
  QString xml;
  {
    TQuery q(conexao_);
    if (AbreSQL(q,
                QStringLiteral("select coalesce(xml, '') from nfce_chave_incerta where id_empresa = :emp"
                               " and id_venda = :venda and chave = :chave"),
                {id_empresa, id_venda, outra}))
      xml = q.Fields(0).AsString();
  }
  {
    TransacaoBanco t(conexao_);
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda set ven_038 = :chave, nfce_contingencia = false,"
                                        " nfce_contingencia_enviada = false where ven_001 = :venda and emp_001 = :emp"),
                         {outra, id_venda, id_empresa});
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda_documento_fiscal set ven_038 = :chave, protocolo = :prot"
                                        " where id_empresa = :emp and id_venda = :venda"),
                         {outra, c.protocolo, id_empresa, id_venda});
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update nfce_chave_incerta set situacao = 'AUTORIZADA', protocolo = :prot"
                                        " where id_empresa = :emp and id_venda = :venda and chave = :chave"),
                         {c.protocolo, id_empresa, id_venda, outra});
    t.Commit();
  }
  chave = outra;
  protocolo = c.protocolo;
  mensagem = QStringLiteral("A NFC-e desta venda já estava autorizada pela SEFAZ com a chave %1 (protocolo %2),"
                            " enviada antes da contingência: a venda foi registrada com essa nota, e a NFC-e em"
                            " contingência (chave %3) não foi enviada.")
                 .arg(outra, c.protocolo, chave_propria);
  bool arquivada = false;
  if (!xml.isEmpty()) {
    try {
      GravarArquivoInteiro(CaminhoXMLNFCe(pasta_venda, MesDaChaveNI(outra), outra).toStdString(), xml.toStdString(),
                           true);
      arquivada = true;
    } catch (const std::exception& e) {
      mensagem += QStringLiteral(" O arquivo da nota não pôde ser gravado: ") + QString::fromUtf8(e.what());
    }
  }
  mensagem += arquivada ? QStringLiteral(" Reimprima o DANFE para o cliente.")
                        : QStringLiteral(" O arquivo dessa nota não está nesta estação.");
  MostraAviso(mensagem);
  return true;
}
