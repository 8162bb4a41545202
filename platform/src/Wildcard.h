/*
 * Names matched against '*' and '?' patterns regardless of case, as
 * directory listings and file dialog filters match them.
 */
#ifndef ZP_WILDCARD_H
#define ZP_WILDCARD_H

bool ZpiWildcard_Match(const char *pattern, const char *name);

#endif
