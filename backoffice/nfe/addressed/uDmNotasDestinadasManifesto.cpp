// Manifestation of the recipient, download of the full XML of manifested
// notes, the stored XML written for the import (with its DANFE PDF) and the
// DANFE print.
#include "Funcao_DB.h"
#include "VURuNFeDistribuicao.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "Mensagens.h"
#include "uDmNotasDestinadas.h"
#include "uNotasDestinadasApoio.h"

using namespace notas_destinadas;

namespace {

struct Manifestacao {
  TVURuTpEvento tipo;
  const char* justificativa;
};
// PEvento 0..3.
constexpr Manifestacao kManifestacoes[] = {{teManifDestCiencia, "Ciencia da Operacao"},
                                           {teManifDestConfirmacao, "Confirmacao da Operacao"},
                                           {teManifDestOperNaoRealizada, "Operacao nao Realizada"},
                                           {teManifDestDesconhecimento, "Operacao desconhecida"}};

QString Chave(const QString& k) { return SoDigitos(k).trimmed(); }

}  // namespace

void Tdmnotasdestinadas::EnviaManifesto(const QList<TNotaDestinada>& PQrNotas, int PEvento, QString& resultado) {
  try {
    if (PEvento < 0 || PEvento > 3) throw Exception("Tipo de manifestação inválido: " + std::to_string(PEvento));
    const Manifestacao& m = kManifestacoes[PEvento];
    ConfigurarComponente();
    VURuNFe.NotasFiscais().Clear();
    VURuNFe.EventoNFe().Evento.Clear();
    QStringList chaves;
    QList<int> sequencias, ids;
    const std::string cnpj = Texto(SoDigitos(FCnpj));
    for (const TNotaDestinada& n : PQrNotas) {
      if (n.selecionado != QLatin1String("S")) continue;
      TInfEvento& ev = VURuNFe.EventoNFe().Evento.Add()->InfEvento;
      ev.SetcOrgao(91);  // the national environment takes the recipient's events
      ev.chNFe = Texto(Chave(n.chave));
      ev.CNPJ = cnpj;
      ev.nSeqEvento = 1;
      ev.dhEvento = Now();
      ev.tpEvento = m.tipo;
      ev.detEvento.xJust = m.justificativa;
      chaves << Chave(n.chave);
      sequencias << 1;
      ids << n.id_dfe;
    }
    TNFeEnvEvento& envio = VURuNFe.WebServices().EnvEvento();
    // Results of an earlier batch must not be taken for this one's.
    envio.Clear();
    QString erro;
    try {
      VURuNFe.EnviarEvento(1);
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
    const TRetEventoNFe& ret = envio.EventoRetorno();
    // The batch's own answer when there is one; the events refused inside a
    // processed batch (what made the component raise) are listed after it.
    if (ret.cStat == 0)
      resultado = QStringLiteral("Erro: ") + erro;
    else
      resultado = QString::number(ret.cStat) + QStringLiteral(" - ") + Texto(ret.xMotivo) +
                  (ret.cStat == 128 && !erro.isEmpty() ? QStringLiteral("\n") + erro : QString());
    if (ret.cStat != 128) return;
    for (int i = 0; i < ret.retEvento.Count(); ++i) {
      const TRetInfEvento& r = ret.retEvento.Items(i)->RetInfEvento;
      const int k = chaves.indexOf(Chave(Texto(r.chNFe)));
      if (k < 0) continue;
      GravarEvento(ids[k], m.tipo, sequencias[k], Texto(r.XML), Texto(r.nProt), DataHora(r.dhRegEvento),
                   Texto(r.xMotivo), r.cStat);
    }
  } catch (const std::exception& e) {
    resultado = QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
  }
}

void Tdmnotasdestinadas::DownloadXML(const QList<TNotaDestinada>& PQrNotas, QString& resultado) {
  int baixados = 0;
  QStringList falhas;
  try {
    ConfigurarComponente();
    for (const TNotaDestinada& n : PQrNotas) {
      if (n.selecionado != QLatin1String("S") || n.situacao_nf != 1 ||
          (n.situacao_conf != 1 && n.situacao_conf != 2) || n.situacao_xml != 0)
        continue;
      QString r;
      BaixarXMLPorChave(n.id_dfe, n.chave, r);
      if (r == QLatin1String("OK"))
        ++baixados;
      else
        falhas << r;
    }
  } catch (const std::exception& e) {
    falhas << QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
  }
  resultado = baixados < 1 ? QStringLiteral("Nenhum XML baixado: ") : QStringLiteral("XML baixado(s): ") +
                                                                         QString::number(baixados);
  if (!falhas.isEmpty()) {
    try {
      SalvarLog(falhas);
    } catch (const std::exception& e) {
      resultado += QStringLiteral("\n") + QString::fromUtf8(e.what());
    }
  }
}

void Tdmnotasdestinadas::BaixarXMLPorChave(int id_dfe, const QString& chave, QString& resultado) {
  try {
    const QString k = Chave(chave);
    const int uf = VURuNFe.Configuracoes().WebServices().UFCodigo();
    TDistribuicaoDFe& servico = VURuNFe.WebServices().DistribuicaoDFe();
    servico.Clear();
    try {
      VURuNFe.DistribuicaoDFePorChaveNFe(uf, Texto(SoDigitos(FCnpj)), Texto(k));
    } catch (const std::exception&) {
      if (servico.retDistDFeInt().cStat == 0) throw;
    }
    const TRetDistDFeInt& r = servico.retDistDFeInt();
    QString xml;
    if (r.cStat == 138) {
      for (int i = 0; i < r.docZip.Count(); ++i) {
        const TdocZipCollectionItem& d = *r.docZip.Items(i);
        // Only the note asked for is kept: a document of another key would
        // put someone else's note under this row.
        if (d.schema == schprocNFe && Chave(Texto(d.resDFe.chDFe)) == k) {
          xml = Texto(d.XML);
          resultado = QStringLiteral("OK");
        } else {
          resultado = QStringLiteral("Erro ao baixar XML : ") + chave +
                      QStringLiteral("\nVerifique se foi feito o manifesto \"Cencia da Operação\"");
        }
      }
      if (r.docZip.Count() == 0) resultado = QStringLiteral("Erro ao baixar XML : ") + chave;
    } else {
      resultado = QStringLiteral("Erro ao baixar XML : ") + chave;
    }
    if (resultado.left(4).toUpper() != QLatin1String("ERRO")) {
      TQuery q(db_);
      DefineSQL(q, QStringLiteral("update dfe set xml = :xml, situacao_xml = 1 where id_dfe = :id_dfe"));
      q.ParamByName(QStringLiteral("xml")).Value = xml;
      q.ParamByName(QStringLiteral("id_dfe")).Value = id_dfe;
      q.ExecSQL();
    }
  } catch (const std::exception& e) {
    resultado = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
  }
}

void Tdmnotasdestinadas::CarregarNotaDFe(int id_dfe, bool levanta) {
  TQuery q(db_);
  AbreSQL(q, QStringLiteral("select xml, id_dfe, situacao_nf from dfe where id_dfe = :id_dfe"), {id_dfe});
  const bool existe = !q.Eof();
  xmlCarregado_ = existe ? q.FieldByName(QStringLiteral("xml")).AsString() : QString();
  FNFeSituacao = existe ? q.FieldByName(QStringLiteral("situacao_nf")).AsInteger() : 0;
  q.Close();
  bool carregou = false;
  VURuNFe.NotasFiscais().Clear();
  try {
    if (!xmlCarregado_.trimmed().isEmpty()) carregou = VURuNFe.NotasFiscais().LoadFromString(Texto(xmlCarregado_));
  } catch (const std::exception&) {
    carregou = false;
  }
  if (carregou && VURuNFe.NotasFiscais().Count() > 0) return;
  VURuNFe.NotasFiscais().Clear();
  DefineSQL(q, QStringLiteral("update dfe set situacao_xml = 0 where id_dfe = :id_dfe"));
  q.ParamByName(QStringLiteral("id_dfe")).Value = id_dfe;
  q.ExecSQL();
  if (!levanta) return;
  // A text that yields no note is told before a missing row (which has none).
  if (existe || !xmlCarregado_.isEmpty())
    throw Exception("Não foi possível carregar o XML da Nota Eletrônica informada!");
  throw Exception("XML Não encontrado");
}

void Tdmnotasdestinadas::CarregarXMLNota(bool levanta) {
  if (VURuNFe.NotasFiscais().Count() > 0) return;
  if (levanta) throw Exception("Não foi possível carregar o XML da Nota Eletrônica informada!");
}

void Tdmnotasdestinadas::GravarXMLArquivo(const QString& pasta, QString& arquivo) {
  if (VURuNFe.NotasFiscais().Count() == 0 || VURuNFe.NotasFiscais().Items(0).XMLOriginal().empty()) {
    MostraErro(QStringLiteral("Arquivo XML não encontrado!"), kTituloErro);
    return;
  }
  NotaFiscal& nota = VURuNFe.NotasFiscais().Items(0);
  // The file is named by the note's key; a key that is no access key would
  // make a name outside the folder.
  if (!ChaveValida(Texto(nota.NumID())))
    throw Exception("Chave de acesso inválida no XML: [" + nota.NumID() + "]");
  nota.GravarXML("", Texto(pasta));
  arquivo = Texto(nota.NomeArq());
}

void Tdmnotasdestinadas::GerarPDF(const QString& pasta) {
  if (VURuNFe.NotasFiscais().Count() == 0 || VURuNFe.NotasFiscais().Items(0).XMLOriginal().empty()) {
    MostraErro(QStringLiteral("Arquivo XML não encontrado!"), kTituloErro);
    return;
  }
  if (!pasta.isEmpty()) VURuNFeDANFeRL1.SetPathPDF(Texto(pasta));
  VURuNFeDANFeRL1.Cancelada = FNFeSituacao == 3;
  VURuNFe.NotasFiscais().ImprimirPDF();
}

void Tdmnotasdestinadas::ExportarXML(int PCodNfedestinada, const QString& PPathSalvar, QString& arquivo) {
  const QString pasta = PPathSalvar.isEmpty() ? PastaImportacao() : PPathSalvar;
  ConfigurarComponente();
  CarregarNotaDFe(PCodNfedestinada, true);
  GravarXMLArquivo(pasta, arquivo);
}

void Tdmnotasdestinadas::ExportarXMLPDF(int PCodNfedestinada, const QString& PPathSalvar) {
  const QString pasta = PPathSalvar.isEmpty() ? PastaImportacao() : PPathSalvar;
  ConfigurarComponente();
  CarregarNotaDFe(PCodNfedestinada, true);
  GerarPDF(PPathSalvar);
  QString arquivo;
  GravarXMLArquivo(pasta, arquivo);
}

void Tdmnotasdestinadas::ImprimirDANFE(bool preview) {
  VURuNFeDANFeRL1.MostraPreview = preview;
  VURuNFeDANFeRL1.Cancelada = FNFeSituacao == 3;
  VURuNFe.NotasFiscais().Imprimir();
}

void Tdmnotasdestinadas::ImprimirNFe(int PCodNfedestinada, bool PRetrato) {
  ConfigurarComponente();
  CarregarNotaDFe(PCodNfedestinada, true);
  VURuNFeDANFeRL1.SetTipoDANFE(PRetrato ? tiRetrato : tiPaisagem);
  ImprimirDANFE(true);
}
