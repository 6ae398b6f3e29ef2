/*
 * Keeps the one school chart of the program; clearing it also forgets that a sync was announced.
 */
#include "schoolchartmanager.h"

SchoolChartManager *SchoolChartManager::instance()
{
    static SchoolChartManager manager;
    return &manager;
}

void SchoolChartManager::clear()
{
    ChartManager::clear();
    m_syncSent = false;
}
