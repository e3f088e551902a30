// The closings' NFC-e issuer: GerarNFCe on the closing's two-step commit. The
// closing's rows are committed with its claim before the note goes out; a
// refusal removes them (the window stays open); a lost answer keeps the claim,
// and the next try sends the same note again.
#include <vector>

#include "Funcao_DB.h"
#include "uGerarNFCe.h"
#include "uRegrasNFCe.h"

QString TextoContingenciaNFCe(const QString& causa) {
  return QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h") +
         (causa.trimmed().isEmpty() ? QString() : QStringLiteral("\r\nCausa: ") + causa.trimmed());
}

namespace {

TResultadoFiscal ResultadoNFCeEN(const GerarNFCe& g) {
  TResultadoFiscal f;
  f.emitido = true;
  f.codigoRet = g.codigoRet;
  f.mensagem = g.mensagem;
  // The authority was not reached and the note went off line: the cashier is
  // told so in one line, with the cause, and the sale goes on.
  if (g.contingencia && !g.causaContingencia.isEmpty())
    f.mensagem = TextoContingenciaNFCe(g.causaContingencia);
  // Told by the closing window whatever was recorded, with the cause when the
  // authority was tried; a note the station issues off line by its settings
  // has none.
  if (g.contingencia)
    f.aviso = g.causaContingencia.isEmpty()
                  ? QStringLiteral("NFC-e emitida em contingência; transmita em até 24 h")
                  : TextoContingenciaNFCe(g.causaContingencia);
  // Issued all the same: the receipt is printed again from the sales console.
  if (!g.impresso)
    f.mensagem += QStringLiteral("\r\nA NFC-e foi autorizada, mas não foi impressa: ") + g.erroImpressao;
  // The note stands; only its filed copy is missing.
  if (!g.arquivado)
    f.mensagem += QStringLiteral("\r\nA NFC-e foi autorizada, mas o arquivo da nota não foi gravado: ") + g.erroArquivo;
  f.impresso = g.impresso;
  f.erroImpressao = g.erroImpressao;
  f.erroArquivo = g.arquivado ? QString() : g.erroArquivo;
  f.numero = g.numero_nfce;
  f.serie = g.serie;
  f.chave = g.chave;
  f.emissao = g.emissao;
  f.protocolo = g.protocolo;
  f.gravado = g.gravado;
  // The write-back that took the note's data recorded the document with them.
  f.registrado = g.gravado && g.RegistrouDocumento();
  return f;
}

struct TSituacaoVendaNFCe {
  bool marcada = false;  // tipofiscal NFCE with something in ven_038
  bool emitida = false;  // the 44-digit key of a note that stands
  int numero = 0;
  QString serie, chave;
  QDateTime emissao;
};

TSituacaoVendaNFCe LerSituacaoEN(int id_venda, int id_empresa) {
  TSituacaoVendaNFCe s;
  TQuery q(ConexaoPrincipal());
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(tipofiscal, ''), coalesce(trim(ven_038), ''), numero_cupom, ven_036,"
                              " ven_037, nfce_contingencia, nfce_contingencia_enviada from venda"
                              " where ven_001 = :venda and emp_001 = :emp"),
               {id_venda, id_empresa}))
    return s;
  const bool nfce = q.Fields(0).AsString() == QLatin1String("NFCE");
  s.chave = q.Fields(1).AsString();
  s.marcada = nfce && !s.chave.isEmpty();
  // Under way: not off line, "sent" set; anything else with a key stands.
  const bool emAndamento = !q.Fields(5).AsBoolean() && q.Fields(6).AsBoolean();
  s.emitida = s.marcada && s.chave.size() == 44 && !emAndamento;
  s.numero = q.Fields(2).AsInteger();
  s.serie = q.Fields(3).AsString();
  s.emissao = q.Fields(4).IsNull() ? QDateTime() : q.Fields(4).AsDateTime();
  return s;
}

QString TextoPendenteEN(const GerarNFCe& g) {
  // The authority answered about the note without settling it: its own words.
  if (g.incerta) return g.mensagem;
  return QStringLiteral("A NFC-e %1 não teve resposta da SEFAZ e ficou pendente nesta venda. Confirme novamente"
                        " para reenviar a mesma nota.\r\n")
             .arg(g.numero_nfce) +
         g.mensagem;
}

}  // namespace

TResultadoFiscal TEmissorNFCe::Emite(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                     const QString& textoTef) {
  if (documento != TDocumentoFiscal::NFCe) {
    if (outros_) return outros_->Emite(documento, id_venda, id_empresa, textoTef);
    TResultadoFiscal f;
    f.mensagem = QStringLiteral("Emissão fiscal não disponível nesta estação!");
    return f;
  }
  GerarNFCe g;
  if (OnCriar) OnCriar(g);
  bool ok = false;
  try {
    ok = g.Autorizar(id_venda, id_empresa, textoTef);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // A note left under way (an error of a later step) keeps the claim: its
    // fate is asked on the next try.
    if (LerSituacaoEN(id_venda, id_empresa).marcada) throw;
    TResultadoFiscal f;
    f.codigoRet = g.codigoRet;
    f.mensagem = CausaErroSefaz(QString::fromUtf8(e.what()));
    return f;
  }
  if (ok) return ResultadoNFCeEN(g);
  if (g.pendente) throw Exception(TextoPendenteEN(g).toStdString());
  TResultadoFiscal f;
  f.duplicidade = g.Duplicidade;
  f.codigoRet = g.codigoRet;
  f.mensagem = g.mensagem;
  return f;
}

TSituacaoDocumento TEmissorNFCe::Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                          TResultadoFiscal& resultado) {
  if (documento != TDocumentoFiscal::NFCe)
    return outros_ ? outros_->Consulta(documento, id_venda, id_empresa, resultado) : TSituacaoDocumento::Desconhecida;
  const TSituacaoVendaNFCe s = LerSituacaoEN(id_venda, id_empresa);
  // Never marked (the station went before the number was drawn), or undone.
  if (!s.marcada) return TSituacaoDocumento::NaoEmitido;
  if (s.emitida) {
    resultado.emitido = true;
    resultado.numero = s.numero;
    resultado.serie = s.serie;
    resultado.chave = s.chave;
    resultado.emissao = s.emissao;
    return TSituacaoDocumento::Emitido;
  }
  // Under way: the same note (number, code, time) goes again; a note the
  // authority had is answered as a duplicate and taken by the query.
  // The note is the one kept from its first send, card receipts and all:
  // nothing of it is built again.
  GerarNFCe g;
  if (OnCriar) OnCriar(g);
  bool ok = false;
  try {
    ok = g.Autorizar(id_venda, id_empresa, taEvNFCeAuto, QString());
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (!LerSituacaoEN(id_venda, id_empresa).marcada) return TSituacaoDocumento::NaoEmitido;
    // Still under way: what stopped the settling is told, with the note.
    resultado.numero = s.numero;
    resultado.serie = s.serie;
    resultado.mensagem = QStringLiteral("A NFC-e %1 desta venda continua pendente: ").arg(s.numero) +
                         CausaErroSefaz(QString::fromUtf8(e.what()));
    return TSituacaoDocumento::Desconhecida;
  }
  if (ok) {
    resultado = ResultadoNFCeEN(g);
    return TSituacaoDocumento::Emitido;
  }
  if (!g.pendente) return TSituacaoDocumento::NaoEmitido;
  resultado.numero = g.numero_nfce;
  resultado.serie = g.serie;
  resultado.chave = g.chave;
  resultado.mensagem = TextoPendenteEN(g);
  return TSituacaoDocumento::Desconhecida;
}

int TEmissorNFCe::RegravaPendentes(int id_empresa) {
  int n = outros_ ? outros_->RegravaPendentes(id_empresa) : 0;
  std::vector<int> vendas;
  {
    TQuery q(ConexaoPrincipal());
    // Closed sales whose note the closings recorded but whose closing never got
    // the note's status: the write-back rolled back.
    AbreSQL(q,
            QStringLiteral("select v.ven_001 from venda v join encerravenda e on e.ven_001 = v.ven_001"
                           " and e.emp_001 = v.emp_001 join venda_documento_fiscal d on d.id_empresa = v.emp_001"
                           " and d.id_venda = v.ven_001 and d.tipofiscal = 'NFCE' where v.emp_001 = :emp"
                           " and length(d.ven_038) = 44 and e.ven_satstatus is distinct from 23 and v.sit_001 = 1"
                           " order by v.ven_001"),
            {id_empresa});
    for (; !q.Eof(); q.Next()) vendas.push_back(q.Fields(0).AsInteger());
  }
  for (int v : vendas) {
    GerarNFCe g;
    if (OnCriar) OnCriar(g);
    try {
      if (g.RegravarDadosNFCe(v, id_empresa)) ++n;
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception&) {
      // Left for the next start.
    }
  }
  try {
    GerarNFCe g;
    if (OnCriar) OnCriar(g);
    n += g.ArquivarPendentes(id_empresa);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    // Left for the next start.
  }
  return n;
}

void InstalaEmissorNFCe() {
  static TEmissorNFCe* emissor = nullptr;
  if (emissor) return;
  emissor = new TEmissorNFCe(EmissorFiscal());
  DefineEmissorFiscal(emissor);
}
