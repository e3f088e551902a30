#pragma once
// The digest kinds of the security layer, in the layer's order. The signature
// template of the document utilities tells apart only SHA-256 and SHA-512; every
// other kind gives the SHA-1 identifiers.
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
