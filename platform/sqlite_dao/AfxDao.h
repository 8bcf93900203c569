#pragma once

// The start and end calls around a writer's use of the database layer.
void AfxDaoInit();
void AfxDaoTerm();
