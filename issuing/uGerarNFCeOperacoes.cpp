// GerarNFCe's operations on a sale's issued NFC-e: sending the note issued off
// line, cancelling it, printing it.
//
// A call to the authority about a sale's note is claimed first: the sale is
// locked, its state re-checked and the claim written and committed; the call
// runs with nothing locked; its answer is written in a second transaction
// under the lock again. A second station asking for the same note meanwhile
// finds the claim (its backend alive) and is told so, so one note is never
// sent, nor marked, twice.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uCancelarNFCe.h"
#include "uFuncoes.h"
#include "uGerarNFCe.h"
#include "uImprimirNFCe.h"
#include "uRegrasNFCe.h"
#include "uTransmitirContingenciaNFCe.h"

namespace {

const QString kOperacaoContingencia = QStringLiteral("CONTINGENCIA");
const QString kOperacaoCancelamento = QStringLiteral("CANCELAMENTO");

QString PastaOp(const std::string& p) { return QString::fromStdString(p); }

// The file holds the authority's processed note (nfeProc) authorised for this
// key: only then may the contingency copy go.
bool NFeProcAutorizadaOp(const QString& caminho, const QString& chave) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray t = f.readAll();
  const QByteArray k = chave.toLatin1();
  return t.contains("<nfeProc") && t.contains("<protNFe") && t.contains("<chNFe>" + k + "</chNFe>") &&
         (t.contains("<cStat>100</cStat>") || t.contains("<cStat>150</cStat>"));
}

// Writes the whole text and renames it into place: a half-written note never
// stands in the archive.
bool GravaArquivoOp(const QString& caminho, const std::string& texto) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QSaveFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(texto.data(), qint64(texto.size())) != qint64(texto.size())) return false;
  return f.commit();
}

bool MesmoArquivoOp(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

bool GerarNFCe::ConsultarDadosFiscais(TDadosFiscais& d) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select 'P' as Ambiente, V.VEN_033 as Sessao, V.VEN_034 as Chave, 1 as numCaixa,"
                              " E.EMP_004 as EmitCNPJ, V.VEN_037 as DataHoraEmissao, V.VEN_038 as ChaveAut,"
                              " EV.VEN_CPFCONSUM as DestCNPJCPF, V.nfce_contingencia, V.nfce_contingencia_enviada"
                              " from VENDA V left join CLIENTES C on C.emp_001 = V.emp_001 and C.cli_001 = V.cli_001"
                              " join ENCERRAVENDA EV on EV.ven_001 = V.ven_001 and EV.emp_001 = V.emp_001"
                              " join EMPRESAS E on E.emp_001 = V.emp_001"
                              " where V.ven_001 = :VENDA and V.emp_001 = :EMPRESA order by EV.enc_001 desc limit 1"),
               {id_venda, id_empresa}))
    return false;
  d.Ambiente = q.FieldByName(QStringLiteral("Ambiente")).AsString();
  d.Sessao = q.FieldByName(QStringLiteral("Sessao")).AsInteger();
  d.Chave = q.FieldByName(QStringLiteral("Chave")).AsString();
  d.numCaixa = q.FieldByName(QStringLiteral("numCaixa")).AsInteger();
  d.EmitCNPJ = q.FieldByName(QStringLiteral("EmitCNPJ")).AsString();
  d.DataHoraEmissao = q.FieldByName(QStringLiteral("DataHoraEmissao")).AsDateTime();
  d.ChaveAut = q.FieldByName(QStringLiteral("ChaveAut")).AsString().trimmed();
  d.DestCNPJCPF = q.FieldByName(QStringLiteral("DestCNPJCPF")).AsString();
  d.nfce_contingencia = q.FieldByName(QStringLiteral("nfce_contingencia")).AsBoolean();
  d.nfce_contingencia_enviada = q.FieldByName(QStringLiteral("nfce_contingencia_enviada")).AsBoolean();
  return true;
}

GerarNFCe::TReserva GerarNFCe::ReservaNFCe(const QString& operacao, QString& recusa) {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  if (!AbreSQL(
          q,
          QStringLiteral("select coalesce(tipofiscal, ''), coalesce(trim(ven_038), ''), coalesce(trim(ven_034), ''),"
                         " nfce_contingencia, nfce_contingencia_enviada from venda"
                         " where ven_001 = :venda and emp_001 = :emp for update"),
          {id_venda, id_empresa})) {
    recusa = QStringLiteral("Venda %1 não encontrada.").arg(id_venda);
    return TReserva::Recusada;
  }
  const bool nfce = q.Fields(0).AsString() == QLatin1String("NFCE") && q.Fields(1).AsString().size() == 44;
  const bool cancelada = !q.Fields(2).AsString().isEmpty();
  const bool contingencia = q.Fields(3).AsBoolean(), enviada = q.Fields(4).AsBoolean();
  q.Close();
  if (operacao == kOperacaoContingencia) {
    if (!nfce || !contingencia) {
      recusa = QStringLiteral("A venda %1 não tem NFC-e emitida em contingência.").arg(id_venda);
      return TReserva::Recusada;
    }
    if (enviada) {
      recusa = QStringLiteral("A NFC-e da venda %1 já foi enviada à SEFAZ.").arg(id_venda);
      return TReserva::JaFeita;
    }
  } else {
    if (!nfce) {
      recusa = QStringLiteral("A venda %1 não tem NFC-e emitida.").arg(id_venda);
      return TReserva::Recusada;
    }
    if (cancelada) {
      recusa = QStringLiteral("A NFC-e da venda %1 já foi cancelada!").arg(id_venda);
      return TReserva::JaFeita;
    }
  }
  if (AbreSQL(q,
              QStringLiteral("select r.operacao, coalesce(r.estacao, '') from nfce_envio_reserva r"
                             " where r.id_empresa = :emp and r.id_venda = :venda and exists (select 1 from"
                             " pg_stat_activity a where a.pid = r.pid and a.backend_start = r.inicio_sessao)"
                             " and r.pid <> pg_backend_pid()"),
              {id_empresa, id_venda})) {
    const QString estacao = q.Fields(1).AsString().trimmed();
    const QString onde = estacao.isEmpty() ? QString() : QStringLiteral(" (") + estacao + QLatin1Char(')');
    recusa =
        q.Fields(0).AsString() == kOperacaoCancelamento
            ? QStringLiteral("A NFC-e da venda %1 está sendo cancelada em outra estação%2.").arg(id_venda).arg(onde)
            : QStringLiteral("A NFC-e da venda %1 está sendo enviada à SEFAZ por outra estação%2.")
                  .arg(id_venda)
                  .arg(onde);
    return TReserva::Recusada;
  }
  q.Close();
  // A claim whose station is gone is taken over: its call's fate is asked of
  // the authority again by this one.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("insert into nfce_envio_reserva (id_empresa, id_venda, operacao, pid,"
                                      " inicio_sessao, estacao) select :emp, :venda, :operacao, pid, backend_start,"
                                      " :estacao from pg_stat_activity where pid = pg_backend_pid()"
                                      " on conflict (id_empresa, id_venda) do update set operacao = excluded.operacao,"
                                      " pid = excluded.pid, inicio_sessao = excluded.inicio_sessao,"
                                      " estacao = excluded.estacao, data = localtimestamp"),
                       {id_empresa, id_venda, operacao, NomeComputador()});
  t.Commit();
  return TReserva::Tomada;
}

void GerarNFCe::LiberaReservaNFCe() {
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("delete from nfce_envio_reserva where id_empresa = :emp and id_venda = :venda"
                                      " and pid = pg_backend_pid()"),
                       {id_empresa, id_venda});
}

void GerarNFCe::MarcaContingenciaEnviada() {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select 1 from venda where ven_001 = :venda and emp_001 = :emp for update"),
          {id_venda, id_empresa});
  q.Close();
  // Marked once: a sale someone already marked is left as it is.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set nfce_contingencia_enviada = true where ven_001 = :venda"
                                      " and emp_001 = :emp and nfce_contingencia and not nfce_contingencia_enviada"),
                       {id_venda, id_empresa});
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("delete from nfce_envio_reserva where id_empresa = :emp and id_venda = :venda"
                                      " and pid = pg_backend_pid()"),
                       {id_empresa, id_venda});
  t.Commit();
}

namespace {
// Whatever way an operation ends, its claim goes with it.
struct TLiberaReservaOp {
  std::function<void()> libera;
  ~TLiberaReservaOp() {
    try {
      libera();
    } catch (...) {
      // A claim left by a lost connection dies with its backend.
    }
  }
};
}  // namespace

bool GerarNFCe::TransmitirContingencia(int Aid_venda, int Aid_empresa) {
  id_venda = Aid_venda;
  id_empresa = Aid_empresa;
  codigoRet = -1;
  mensagem.clear();
  erroTransporte.clear();
  if (TransacaoBanco::Ativa(conexao_))
    throw std::logic_error(
        "GerarNFCe::TransmitirContingencia dentro de uma transação: nada pode ficar travado"
        " enquanto a SEFAZ responde");
  auto op = std::make_unique<TransmitirContingenciaNFCe>();
  if (OnPrepararNFCe) OnPrepararNFCe(op->FVURuNFe());
  const QString pasta_venda = PastaOp(op->FVURuNFe().path_venda);
  QString recusa;
  switch (ReservaNFCe(kOperacaoContingencia, recusa)) {
    case TReserva::Recusada:
      mensagem = recusa;
      return false;
    case TReserva::JaFeita:
      mensagem = recusa;
      return true;
    case TReserva::Tomada:
      break;
  }
  TLiberaReservaOp libera{[this] { LiberaReservaNFCe(); }};
  TDadosFiscais d;
  if (!ConsultarDadosFiscais(d)) {
    mensagem = QStringLiteral("Venda %1 não encontrada.").arg(id_venda);
    return false;
  }
  // A note of the sale whose send timed out before it went off line is asked
  // about first: the authority may hold it beside the off-line one.
  QString aviso;
  const bool respondidas = ResolveChavesIncertas(pasta_venda, aviso);
  struct TAviso {
    QString& mensagem;
    const QString& aviso;
    ~TAviso() { mensagem += aviso; }
  } acrescenta{mensagem, aviso};
  if (!respondidas) return false;
  const QString caminho = CaminhoXMLNFCe(PastaOp(op->FVURuNFe().path_contingencia), d.DataHoraEmissao, d.ChaveAut);
  if (!QFileInfo::exists(caminho)) {
    op.reset();
    return ReemiteContingencia(pasta_venda);
  }

  mensagem = QStringLiteral("Erro desconhecido (Erro na função)");
  codigoRet = -1;
  std::exception_ptr falha;
  QString erro;
  try {
    op->transmitir(caminho, codigoRet, mensagem);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    falha = std::current_exception();
    erro = QString::fromUtf8(e.what());
    erroTransporte = erro;
  }
  // Refused because the authority holds the number under another key: that
  // key is asked about, and what it is decides.
  if (!op->Autorizada())
    if (const auto r = ResolveDuplicidadeChave(op->StatusNota() != 0 ? op->StatusNota() : codigoRet,
                                               mensagem + QStringLiteral("\r\n") + erro, d.ChaveAut, pasta_venda))
      return *r;
  // Whatever failed on the way, a note the authority authorised is taken.
  if (falha && !op->Autorizada()) {
    const TLeituraErroContingencia l = LeErroContingencia(erro);
    switch (l.acao) {
      case TLeituraErroContingencia::Mensagem:
        mensagem = l.mensagem;
        // The authority's code, when it answered, goes with its text.
        if (codigoRet <= 0 && op->StatusNota() > 0) codigoRet = op->StatusNota();
        return false;
      case TLeituraErroContingencia::Relancar:
        std::rethrow_exception(falha);
      case TLeituraErroContingencia::Consultar:
        try {
          op->consultar(caminho, codigoRet, mensagem);
        } catch (const EAbort&) {
          throw;
        } catch (const std::exception& e) {
          if (!op->Autorizada()) {
            mensagem = QString::fromUtf8(e.what());
            return false;
          }
        }
        break;
    }
  }
  // Raising nothing proves nothing: a note the authority does not hold (217)
  // stays, and so do its file and flags.
  if (!op->Autorizada()) return false;
  return ConcluiContingencia(caminho, op->XMLNota(), pasta_venda);
}

bool GerarNFCe::ConcluiContingencia(const QString& caminho, const std::string& xml, const QString& pasta_venda) {
  TDadosFiscais d;
  ConsultarDadosFiscais(d);
  // The authorised note is recorded first; the files follow.
  MarcaContingenciaEnviada();
  const QString venda = CaminhoXMLNFCe(pasta_venda, d.DataHoraEmissao, d.ChaveAut);
  // The component files the processed note among the sales' as it takes the
  // protocol; written here when it did not.
  if (!NFeProcAutorizadaOp(venda, d.ChaveAut) && !xml.empty()) GravaArquivoOp(venda, xml);
  if (!NFeProcAutorizadaOp(venda, d.ChaveAut)) {
    mensagem += QStringLiteral("\r\nA NFC-e foi autorizada, mas não foi possível gravá-la em ") + venda +
                QStringLiteral(": o arquivo de contingência foi mantido.");
    return true;
  }
  if (!MesmoArquivoOp(caminho, venda)) QFile::remove(caminho);
  return true;
}

bool GerarNFCe::ReemiteContingencia(const QString& pasta_venda) {
  codigoRet = -1;
  const int venda_id = id_venda, empresa_id = id_empresa;
  try {
    const bool ok = Autorizar(venda_id, empresa_id, taEvNFCeXmlOffLine, QString());
    id_venda = venda_id;
    id_empresa = empresa_id;
    // Only the authority's authorisation counts: a note issued off line
    // again (a connection failure on a station that falls back to
    // contingency) is still unsent.
    const bool autorizada = ok && (acaoEmitida_ == taEvNFCeXmlOffLine || acaoEmitida_ == taEvNFCeConsulta) &&
                            (codigoRet == 100 || codigoRet == 150) && !protocolo.isEmpty();
    if (!autorizada) {
      if (mensagem.isEmpty()) mensagem = QStringLiteral("A NFC-e não foi autorizada pela SEFAZ.");
      return false;
    }
    TDadosFiscais d;
    ConsultarDadosFiscais(d);
    MarcaContingenciaEnviada();
    const QString destino = CaminhoXMLNFCe(pasta_venda, d.DataHoraEmissao, d.ChaveAut);
    if (!NomeArq.isEmpty() && !MesmoArquivoOp(NomeArq, destino)) {
      // Copied whole before the issue's own file goes.
      QFile origem(NomeArq);
      if (!origem.open(QIODevice::ReadOnly))
        throw Exception("Não foi possível abrir o arquivo " + NomeArq.toStdString());
      const QByteArray t = origem.readAll();
      origem.close();
      if (!GravaArquivoOp(destino, t.toStdString()))
        throw Exception("Não foi possível gravar o arquivo " + destino.toStdString());
      QFile::remove(NomeArq);
    }
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    id_venda = venda_id;
    id_empresa = empresa_id;
    mensagem = QString::fromUtf8(e.what());
    return false;
  }
}

bool GerarNFCe::Cancelar(int Aid_venda, int Aid_empresa, const QString& justificativa) {
  id_venda = Aid_venda;
  id_empresa = Aid_empresa;
  codigoRet = -1;
  mensagem.clear();
  protocolo.clear();
  gravado = impresso = true;
  erroGravacao.clear();
  erroImpressao.clear();
  if (TransacaoBanco::Ativa(conexao_))
    throw std::logic_error(
        "GerarNFCe::Cancelar dentro de uma transação: nada pode ficar travado enquanto a SEFAZ"
        " responde");
  CancelarNFCe op;
  if (OnPrepararNFCe) OnPrepararNFCe(op.FVURuNFe());
  QString recusa;
  if (ReservaNFCe(kOperacaoCancelamento, recusa) != TReserva::Tomada) {
    mensagem = recusa;
    return false;
  }
  TLiberaReservaOp libera{[this] { LiberaReservaNFCe(); }};
  TDadosFiscais d;
  if (!ConsultarDadosFiscais(d)) {
    mensagem = QStringLiteral("Venda %1 não encontrada.").arg(id_venda);
    return false;
  }
  const QString caminho = CaminhoXMLNFCe(PastaOp(op.FVURuNFe().path_venda), d.DataHoraEmissao, d.ChaveAut);
  QString prot;
  std::exception_ptr falha;
  QString erro;
  try {
    op.transmitir(caminho, justificativa, prot, mensagem, codigoRet);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    falha = std::current_exception();
    erro = QString::fromUtf8(e.what());
  }
  if (CancelamentoNFCeRegistrado(codigoRet)) {
    // Registered: the sale says so before anything else may fail.
    protocolo = prot;
    try {
      TransacaoBanco t(conexao_);
      TQuery q(conexao_);
      AbreSQL(q, QStringLiteral("select 1 from venda where ven_001 = :venda and emp_001 = :emp for update"),
              {id_venda, id_empresa});
      q.Close();
      AtualizarSituacaoCFe(prot, taEvNFCeCancela, QDateTime::currentDateTime());
      t.Commit();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      gravado = false;
      erroGravacao = QString::fromUtf8(e.what());
      mensagem += QStringLiteral("AtualizarSituacaoCFe erro => ") + erroGravacao;
    }
    // The event's file could not be filed: it stays where the component saved it.
    if (falha) mensagem += QStringLiteral("\r\n") + erro;
    try {
      op.ImprimirEvento();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      impresso = false;
      erroImpressao = QString::fromUtf8(e.what());
    }
    return true;
  }
  // A refusal the authority answered is told, and changes nothing.
  if (falha && codigoRet == -1) std::rethrow_exception(falha);
  if (falha && mensagem.isEmpty()) mensagem = CausaErroSefaz(erro);
  return false;
}

bool GerarNFCe::Imprimir(int Aid_venda, int Aid_empresa, bool imprimir_pdf, const QString& caminho_pdf) {
  id_venda = Aid_venda;
  id_empresa = Aid_empresa;
  codigoRet = -1;
  mensagem.clear();
  std::unique_ptr<ImprimirNFCe> op;
  try {
    op = std::make_unique<ImprimirNFCe>();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    mensagem = QString::fromUtf8(e.what());
    return false;
  }
  if (OnPrepararNFCe) OnPrepararNFCe(op->FVURuNFe());
  TDadosFiscais d;
  if (!ConsultarDadosFiscais(d)) {
    mensagem = QStringLiteral("Venda %1 não encontrada.").arg(id_venda);
    return false;
  }
  const TNFCe& n = op->FVURuNFe();
  const QString pasta = PastaImpressaoNFCe(d.nfce_contingencia, d.nfce_contingencia_enviada, PastaOp(n.path_venda),
                                           PastaOp(n.path_contingencia));
  return op->Imprimir(CaminhoXMLNFCe(pasta, d.DataHoraEmissao, d.ChaveAut), codigoRet, caminho_pdf, imprimir_pdf,
                      mensagem);
}
