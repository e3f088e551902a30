// The distribution walk: batch after batch from the last NSU received, one row
// per NF-e addressed to the company, the manifestation events that come back
// recorded on their rows, the last NSU kept in empresas.ultimonsu.
#include <QRegularExpression>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuConversao.h"
#include "VURuNFeDistribuicao.h"
#include "VURuNFeWebServices.h"
#include "VURuUtilTexto.h"
#include "uDmNotasDestinadas.h"
#include "uFormatoBR.h"
#include "uNotasDestinadasApoio.h"

using namespace notas_destinadas;

namespace {

const QString kTracos(54, u'-');
const QString kAsteriscos(49, u'*');

bool EventoDeManifestacao(TVURuTpEvento t) {
  return t == teManifDestConfirmacao || t == teManifDestCiencia || t == teManifDestDesconhecimento ||
         t == teManifDestOperNaoRealizada;
}

// An NSU as a number for comparing; -1 when the text is none.
qint64 NumeroNSU(const QString& nsu) {
  static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
  const QString t = nsu.trimmed();
  return digitos.match(t).hasMatch() ? t.toLongLong() : -1;
}

// The platform's default text of a float: shortest form, decimal comma.
QString TextoFloat(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

}  // namespace

void Tdmnotasdestinadas::Sincronizar(const std::function<void(const QString&)>& PLbsinc) {
  QStringList log;
  const auto rotulo = [&](const QString& t) {
    if (PLbsinc) PLbsinc(t);
  };
  try {
    ConfigurarComponente();
    QString nsu = LerUltimoNSU().trimmed();
    QString gravado = nsu;
    if (nsu.isEmpty()) {
      // The NSU of the most recently issued note, not the highest one: a
      // company that lost its NSU starts again where its notes stand.
      TQuery q(db_);
      AbreSQL(q,
              QStringLiteral("select nsu from dfe where id_empresa = :id_empresa"
                             " order by dataemissao desc nulls last limit 1"),
              {empresa_});
      if (!q.Eof()) nsu = q.Fields(0).AsString().trimmed();
      if (nsu.isEmpty()) nsu = QStringLiteral("0");
    }
    const std::string cnpj = Texto(SoDigitos(FCnpj));
    QString temMais = QStringLiteral("S");
    QString interrompida;  // why the walk stopped before a document
    while (temMais == QLatin1String("S")) {
      rotulo(QStringLiteral("Consultando NFEs na Base Nacional"));
      const QString pedido = nsu;
      TDistribuicaoDFe& servico = VURuNFe.WebServices().DistribuicaoDFe();
      servico.Clear();
      QString falha;
      try {
        VURuNFe.DistribuicaoDFePorUltNSU(FCUF, cnpj, Texto(pedido));
      } catch (const std::exception& e) {
        // A refusal of the authority is an answer like any other; a transport
        // failure (nothing read) ends the walk below. An answer that delivered
        // but whose documents could not all be read holds those read before
        // the one that failed.
        if (servico.retDistDFeInt().cStat == 0) throw;
        falha = QString::fromUtf8(e.what());
      }
      log << kTracos << QStringLiteral(" =>  Primeira Consulta. Iniciando por NSU: [") + pedido + u']' << kTracos;
      const TRetDistDFeInt& r = servico.retDistDFeInt();
      const QString cstat = QString::number(r.cStat), xmotivo = Texto(r.xMotivo);
      temMais = r.cStat == 138 ? QStringLiteral("S") : QStringLiteral("N");
      // Only an answer that delivered (138) or found nothing more (137) moves
      // the NSU: a refusal (656, the block for abuse) may carry an empty or
      // lower one, and going back to it repeats what got the company blocked.
      if ((r.cStat == 137 || r.cStat == 138) && NumeroNSU(Texto(r.ultNSU)) >= 0) nsu = Texto(r.ultNSU).trimmed();
      if (r.cStat == 137) {
        rotulo(QStringLiteral(" Nenhum Documento Localizado para o Destinatário"));
        log << QStringLiteral(" Nenhum Documento Localizado para o Destinatário")
            << QStringLiteral(" Utilizar o número que esta no campo: Último NSU")
            << QStringLiteral(" Para uma nova pesquisa (") + nsu + QStringLiteral(").") << QStringLiteral(" ");
        GravarUltimoNSU(nsu);
        gravado = nsu;
        continue;
      }
      if (r.cStat != 138) {
        rotulo(QStringLiteral("Falha ao realizar a consulta.  ") + cstat + QStringLiteral(" - ") + xmotivo);
        log << QStringLiteral(" Falha ao realizar a consulta.")
            << QStringLiteral("  ") + cstat + QStringLiteral(" - ") + xmotivo << QStringLiteral(" ");
        continue;
      }
      rotulo(QStringLiteral(" Documento Localizado para o Destinatário"));
      log << QStringLiteral(" Documento Localizado para o Destinatário")
          << QStringLiteral(" Utilizar o número que esta no campo: Último NSU [") + nsu + u']'
          << QStringLiteral(" Para uma nova pesquisa.") << QStringLiteral(" ");
      // The NSU before the document in hand: where a retry starts.
      QString antes = pedido;
      QString parada;
      for (int i = 0; i < r.docZip.Count(); ++i) {
        const TdocZipCollectionItem& doc = *r.docZip.Items(i);
        if (!ProcessaDocumento(doc, temMais, nsu, log)) {
          parada = QStringLiteral("Documento do NSU [") + Texto(doc.NSU).trimmed() +
                   QStringLiteral("] sem chave legível");
          break;
        }
        gravado = nsu;
        if (NumeroNSU(Texto(doc.NSU)) >= 0) antes = Texto(doc.NSU).trimmed();
      }
      if (parada.isEmpty() && !falha.isEmpty()) parada = QStringLiteral("Documento não lido: ") + falha;
      if (!parada.isEmpty()) {
        // Never walked past: the document is asked for again next time.
        nsu = antes;
        GravarUltimoNSU(nsu);
        gravado = nsu;
        log << parada + QStringLiteral("; consulta interrompida no NSU [") + nsu + u']';
        interrompida = parada;
        temMais = QStringLiteral("N");
        continue;
      }
      // An answer that brings nothing beyond what was asked would be asked
      // again and again; the next walk resumes from here.
      if (NumeroNSU(nsu) <= NumeroNSU(pedido)) {
        log << QStringLiteral(" O NSU não avançou (") + nsu + QStringLiteral("); consulta encerrada.");
        temMais = QStringLiteral("N");
      }
    }
    if (gravado != nsu) GravarUltimoNSU(nsu);
    rotulo(interrompida.isEmpty() ? QStringLiteral("Sincronização concluida...")
                                  : QStringLiteral("Sincronização interrompida: ") + interrompida);
  } catch (const std::exception& e) {
    rotulo(QStringLiteral("Erro na sincronização..."));
    log << QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
  }
  try {
    SalvarLog(log);
  } catch (const std::exception& e) {
    rotulo(QStringLiteral("Erro na sincronização...") + QString::fromUtf8(e.what()));
  }
}

bool Tdmnotasdestinadas::ProcessaDocumento(const TdocZipCollectionItem& doc, const QString& temMais,
                                           QString& nsuAtual, QStringList& log) {
  const TresDFe& res = doc.resDFe;
  const bool resumo = !res.chDFe.empty();
  QString chave, cnpj, nome, ie, nsuDoc, correcao, rotulo;
  QDateTime emissao, recebimento;
  double valor = 0;
  int tipoNF = 0, situacaoNF = 0, serie = 0, numero = 0;
  if (resumo) {
    chave = Texto(res.chDFe).trimmed();
    log << QStringLiteral("Nota encontrada: ") + chave;
    serie = chave.mid(22, 3).toInt();
    numero = chave.mid(25, 9).toInt();
    cnpj = Texto(res.CNPJCPF);
    nome = Texto(res.xNome);
    ie = Texto(res.IE);
    emissao = DataHora(res.dhEmi);
    recebimento = DataHora(res.dhRecbto);
    valor = double(res.vNF.raw) / double(Currency::kScale);
    tipoNF = res.tpNF == tnEntrada ? 1 : 2;
    situacaoNF = int(res.cSitDFe) + 1;  // authorised, denied, cancelled, closed
    nsuDoc = Texto(doc.NSU).trimmed();
  } else if (doc.schema == schresEvento) {
    chave = Texto(doc.resEvento.chDFe).trimmed();
  } else {
    chave = Texto(doc.procEvento.chDFe).trimmed();
  }
  // A document whose key the reader could not find is not skipped: the walk
  // stops before it.
  if (chave.isEmpty()) return false;
  const TVURuTpEvento tipo = doc.procEvento.tpEvento;
  const TVURuTpEvento rotuloTipo = doc.schema == schresEvento ? doc.resEvento.tpEvento : tipo;
  if (rotuloTipo == teCCe) {
    rotulo = QStringLiteral("CCE");
    correcao = Texto(doc.procEvento.detEvento.xCorrecao);
  } else if (rotuloTipo == teEPECNFe) {
    rotulo = QStringLiteral("NFE");
  } else {
    rotulo = Texto(std::string(TpEventoParaNome(rotuloTipo)));
  }
  log << rotulo + QStringLiteral(" ENCONTRADA NA SEFAZ:") << QStringLiteral("Correçao: ") + correcao
      << QStringLiteral("Chave: ") + chave << QStringLiteral("Ult. NSU: ") + nsuDoc << cnpj << nome
      << (emissao.isValid() ? FormatoBR().FormataData(emissao.date()) : QString()) << TextoFloat(valor)
      << QStringLiteral("Tem mais: ") + temMais << kAsteriscos;
  if (!nsuDoc.isEmpty()) nsuAtual = nsuDoc;

  if (!ChaveValida(chave)) {
    // A key that is no access key never reaches the table.
    log << QStringLiteral("Chave inválida ignorada: [") + chave + u']';
    GravarUltimoNSU(nsuAtual);
    return true;
  }

  // Two stations walking at once: the company row is the lock under which
  // one of them looks the key up and inserts it, so a key is stored once.
  TransacaoBanco t(db_);
  TQuery q(db_);
  AbreSQL(q, QStringLiteral("select emp_001 from empresas where emp_001 = :emp_001 for update"), {empresa_});
  int id_dfe = 0;
  AbreSQL(q, QStringLiteral("select id_dfe from dfe where id_empresa = :id_empresa and chave = :chave limit 1"),
          {empresa_, chave});
  if (!q.Eof()) id_dfe = q.Fields(0).AsInteger();
  if (id_dfe == 0 && resumo) {
    log << QStringLiteral("A ") + rotulo + QStringLiteral(" ENCONTRADA NA SEFAZ FOI INSERIDA NO MEU BANCO DE DADOS");
    DefineSQL(q, QStringLiteral(
                     "insert into dfe (correcao, tipo_evento, id_empresa, chave, nsu, cnpj, nome, ie, tipo_nf,"
                     " dataemissao, valor, situacao_nf, dhrecebimento, numero, serie)"
                     " values (:correcao, :tipo_evento, :id_empresa, :chave, :nsu, :cnpj, :nome, :ie, :tipo_nf,"
                     " :dataemissao, :valor, :situacao_nf, :dhrecebimento, :numero, :serie) returning id_dfe"));
    const QVariantMap v{{QStringLiteral("correcao"), correcao},
                        {QStringLiteral("tipo_evento"), rotulo},
                        {QStringLiteral("id_empresa"), empresa_},
                        {QStringLiteral("chave"), chave},
                        {QStringLiteral("nsu"), nsuDoc.left(15)},
                        {QStringLiteral("cnpj"), cnpj.left(14)},
                        {QStringLiteral("nome"), nome.left(100)},
                        {QStringLiteral("ie"), ie.left(30)},
                        {QStringLiteral("tipo_nf"), tipoNF},
                        {QStringLiteral("dataemissao"), emissao.isValid() ? QVariant(emissao.date()) : QVariant()},
                        {QStringLiteral("valor"), valor},
                        {QStringLiteral("situacao_nf"), situacaoNF},
                        {QStringLiteral("dhrecebimento"), recebimento.isValid() ? QVariant(recebimento) : QVariant()},
                        {QStringLiteral("numero"), numero},
                        {QStringLiteral("serie"), serie}};
    AtribuiParametrosPorNome(q, v);
    q.Open();
    id_dfe = q.Fields(0).AsInteger();
  }
  if (id_dfe != 0 && EventoDeManifestacao(tipo)) {
    const TprocEvento_RetInfEvento& ret = doc.procEvento.RetinfEvento;
    GravarEvento(id_dfe, tipo, ret.nSeqEvento, Texto(doc.XML), Texto(ret.nProt), DataHora(ret.dhRegEvento),
                 Texto(ret.xMotivo), ret.cStat);
  }
  GravarUltimoNSU(nsuAtual);
  t.Commit();
  return true;
}
