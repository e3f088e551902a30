/*
 * Builds protocol and event XML by joining strings, with no XML library and no escaping, so a
 * caller's text must already be valid markup: an ampersand in a reason has to arrive as an entity.
 * ProcEvento does the work for events, and the cancellation and correction-letter helpers only
 * choose its type, sequence, description and detail. Nothing is stored between calls, so the same
 * arguments give the same bytes.
 */
#pragma once
// Answers of the tax authority written by hand from the schemas' element lists,
// shared by the tests of the readers that meet the same groups.

#include <string>

namespace amostras {

// A whole attribute, quotes included, to be placed inside a start tag after a space.
inline constexpr const char* kNS = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// The protocol of a note: its authorisation, or a refusal without a number.
inline std::string ProtNFe(const std::string& chave, const std::string& nProt, int cStat = 100,
                           const std::string& xMotivo = "Autorizado o uso da NF-e") {
  // An empty nProt drops both the Id attribute and the nProt element, leaving a bare <infProt>.
  // The status does not follow from it: cStat stays 100 with the authorised text unless the caller
  // passes a refusal's code and reason too. No namespace is declared here, so the fragment takes
  // the one of the element it is placed in.
  return "<protNFe versao=\"4.00\"><infProt" + (nProt.empty() ? "" : " Id=\"ID" + nProt + "\"") +
         "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" +
         (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") +
         "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>" + std::to_string(cStat) +
         "</cStat><xMotivo>" + xMotivo + "</xMotivo></infProt></protNFe>";
}

// A signed event and its result, as the authority keeps them.
inline std::string ProcEvento(const std::string& chave, const std::string& tpEvento, int nSeq,
                              const std::string& descEvento, const std::string& detalhe,
                              const std::string& nProt, const std::string& autor =
                                  "<CNPJ>12345678000195</CNPJ>") {
  // Pads to two digits for the Id only: 1 gives "01" and 12 stays "12", while nSeqEvento below
  // carries the plain number.
  const std::string seq = (nSeq < 10 ? "0" : "") + std::to_string(nSeq);
  // For type 110111 and sequence 1 this is "ID110111", the key, then "01". The Id attribute and
  // the signature's Reference URI both use it, so they keep pointing at each other.
  const std::string id = "ID" + tpEvento + chave + seq;
  // The digest, signature value and certificate are constants, not computed from the event, so
  // this serves reading, not verification. retEvento declares no namespace and inherits the
  // root's.
  return "<procEventoNFe " + std::string(kNS) + " versao=\"1.00\"><evento " + kNS +
         " versao=\"1.00\"><infEvento Id=\"" + id + "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>" + autor +
         "<chNFe>" + chave + "</chNFe><dhEvento>2024-01-16T09:00:00-03:00</dhEvento><tpEvento>" + tpEvento +
         "</tpEvento><nSeqEvento>" + std::to_string(nSeq) +
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>" + descEvento +
         "</descEvento>" + detalhe +
         "</detEvento></infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#" +
         id +
         "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue>ZGlnZXN0byBkbyBldmVudG8=</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>YXNzaW5hdHVyYSBkbyBldmVudG8=</SignatureValue><KeyInfo><X509Data>"
         "<X509Certificate>Y2VydGlmaWNhZG8=</X509Certificate></X509Data></KeyInfo></Signature></evento>"
         "<retEvento versao=\"1.00\"><infEvento Id=\"ID" + nProt +
         "\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
         "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>" +
         tpEvento + "</tpEvento><xEvento>" + descEvento + "</xEvento><nSeqEvento>" + std::to_string(nSeq) +
         "</nSeqEvento><dhRegEvento>2024-01-16T09:00:05-03:00</dhRegEvento><nProt>" + nProt +
         "</nProt></infEvento></retEvento></procEventoNFe>";
}

// A cancellation event of the note, with its protocol number.
inline std::string ProcEventoCancelamento(const std::string& chave, const std::string& nProt) {
  // Two protocols meet here: the fixed one in the detail is what the event cites, while the nProt
  // argument numbers the event's own result.
  return ProcEvento(chave, "110111", 1, "Cancelamento",
                    "<nProt>135240000000001</nProt><xJust>Venda desfeita pelo cliente</xJust>", nProt);
}

// A correction letter with the given sequence number.
inline std::string ProcEventoCCe(const std::string& chave, int nSeq, const std::string& nProt) {
  // nSeq reaches the Id and both nSeqEvento elements, so letters for one key stay distinct when
  // their numbers differ.
  return ProcEvento(chave, "110110", nSeq, "Carta de Correcao",
                    "<xCorrecao>Corrige o endereco de entrega</xCorrecao><xCondUso>A Carta de Correcao e "
                    "disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
                    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
                    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
                    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de "
                    "preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
                    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
                    "emissao ou de saida.</xCondUso>",
                    nProt);
}

}  // namespace amostras
